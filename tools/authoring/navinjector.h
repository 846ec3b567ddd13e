// NavInjector: writes each section's navigation menu into the pages of that
// section, at their "SECTIONNAV" comments. The pages and their sections come
// from the splitter's file_list.xml, the menu markup from the template
// common/templates/SectionNavMenu.html beside the module.
//
// Pages are read and written as UTF-8 with "\n" line ends; a page is replaced
// (through the checked atomic writer) only when one of its lines held a
// SECTIONNAV comment, so any other page stays byte for byte. A page that
// cannot be written stays whole and fails the run with its name and the
// reason. Blocks are built for the sections that have listed pages only, so
// a section index mistyped into the millions costs one block, not millions.
// Before any page is touched the inputs are checked: a section index that is
// no whole number from -1 to 2147483647 (file and line named), a list with no
// page that can be read, and a template missing one of its four markers each
// end the run with a message and exit 1.
// One object serves one run of the command-line tool.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace nuvelo {

class NavInjector
{
public:
    // Empty on success, else the message for the author.
    QString run(const QString& modulePath);

    QString parseTemplate();
    QString buildSectionBlock(int section) const;
    // The page name when the page was changed, else empty.
    QString injectIntoPage(const QString& name, int section);

private:
    QString pagePath(const QString& name) const;
    static QString headingOf(const QStringList& lines);

    QString mModulePath;
    QStringList mPages;
    QMap<QString, QString> mTags;
    QMap<QString, int> mSections;
    QMap<QString, QString> mHeadings;
    QString mParts[3];
    QMap<int, QString> mBlocks; // sections start at 1
    QStringList mWriteFailures;
};

} // namespace nuvelo
