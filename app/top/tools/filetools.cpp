// The file tools: compress_file / uncompress_file turn a text file into its
// "<Compressed>" or enciphered envelope and back; decompress_instrumentation_files
// opens the envelopes of usage-record files. Both work through kelTextFile.
#include "app/top/tools/tooltable.h"

#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/text/keltextcodec.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace nuvelo {

namespace {
const char* const kCompressUsage =
    "Usage: path_to_Quorridge <compress_file | uncompress_file> -input <input_file> -o "
    "<output_file> [-readcipher <incipher>] [-writecipher <outcipher>]\n";
const char* const kDecompressUsage =
    "Usage: path_to_Quorridge decompress_instrumentation_files -input <input_path> [-o "
    "<output_folder>]";

// A key on the command line shows in process lists and shell histories, so
// the key may come from the environment instead; the option still wins.
kelString cipherOption(ToolCall& call, const char* option, const char* variable)
{
    kelString key;
    if (call.get(option, key)) {
        std::fprintf(stderr,
                     "Warning: %s is visible to other users of this machine; set %s instead.\n",
                     option, variable);
        return key;
    }
    return kelString(qgetenv(variable));
}

// Relative (empty, or neither starting with '/' nor holding a drive colon).
bool isRelativePath(const kelString& path)
{
    return path.isEmpty() || (!path.startsWith('/') && path.indexOf(':') < 0);
}
} // namespace

ToolResult runCompressFile(ToolCall& call)
{
    kelString input, output;
    if (!call.getAll({{"-input", &input}, {"-o", &output}}))
        return ToolResult::withMessage(kCompressUsage);
    const bool compress = call.toolName.left(8) == "compress";
    const kelString readCipher = cipherOption(call, "-readcipher", "NUVELO_READ_CIPHER");
    const kelString writeCipher = cipherOption(call, "-writecipher", "NUVELO_WRITE_CIPHER");

    output.replace("INPUT_FILE_BASE", input.beforeLastChar('.', false));
    output.replace("INPUT_FILE", input);

    kelOutputStream& out = call.console;
    out.write("Operation: " + call.toolName + "\n");
    out.write("\tInput file: " + input + "\n");
    out.write("\tOutput file: " + output + "\n");
    if (!readCipher.isEmpty())
        out.write("\tRead cipher in use\n");
    if (!writeCipher.isEmpty())
        out.write("\tWrite cipher in use\n");

    kelString text;
    if (!kelTextFile::readTextFile(input, text, readCipher)) {
        out.write("\tError: Unable to read input file\n");
        return ToolResult::withMessage(kCompressUsage);
    }
    // Without its key an enciphered file reads back as its envelope; writing
    // that out would pass the cipher text off as the file's content.
    if (kelTextCodec::isEnvelope(text)) {
        out.write("\tError: The input file is enciphered; its key is needed (-readcipher, or "
                  "NUVELO_READ_CIPHER)\n");
        return ToolResult::withMessage(kCompressUsage);
    }
    if (!kelTextFile::writeTextFile(output, text, compress, writeCipher)) {
        out.write("\tError: Unable to write output file\n");
        return ToolResult::withMessage(kCompressUsage);
    }
    return ToolResult::success();
}

ToolResult runDecompressInstrumentationFiles(ToolCall& call)
{
    const kelString workingFolder = kelString::fromQString(QDir::currentPath());
    kelString outputFolder;
    const bool toFolder = call.get("-o", outputFolder);
    if (toFolder) {
        if (!outputFolder.endsWith('/'))
            outputFolder.append("/");
        kelFileUtils::makePath(outputFolder);
    }
    kelString input;
    if (!call.get("-input", input))
        return ToolResult::withMessage(kDecompressUsage);

    QCoreApplication app(call.argc, call.argv);
    for (kelString path : kelFileUtils::expandPathList(input)) {
        if (path.right(4) != ".xml")
            continue;
        if (isRelativePath(path))
            path = workingFolder + "/" + path;
        kelString text;
        if (!kelTextFile::readEnvelopeFile(path, text))
            continue;
        const kelString target = toFolder
            ? outputFolder + path.afterLastChar('/', false)
            : path.left(path.size() - 4) + ".decomp.xml";
        kelTextFile::writeTextFile(target, text);
    }
    return ToolResult::success();
}

} // namespace nuvelo
