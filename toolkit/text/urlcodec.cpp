/*
 * Hands both directions to QByteArray's percent coding with default arguments.
 */
#include "toolkit/text/urlcodec.h"

kelString UrlCodec::encode(const kelString& text) { return text.toPercentEncoding(); }

kelString UrlCodec::decode(const kelString& text) { return QByteArray::fromPercentEncoding(text); }
