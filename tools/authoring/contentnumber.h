// The one reader of the whole numbers authors write into content for the
// authoring tools: the splitter's SECTION_OFFSET tag and the SectionIndex of
// each file_list.xml entry the navigation injector reads.
//
// A number is read and truncated toward zero, as before; one that is no
// number, or lies outside the range of its field, is refused rather than
// cut or wrapped (2147483647 added to a section index wraps to a negative
// one), so the tool can name the file and the value and stop before it
// writes anything.
#pragma once

#include <QString>

namespace nuvelo {

struct ContentNumberRange
{
    int low;
    int high;
};

// SECTION_OFFSET: small enough that an offset plus every section index of a
// chapter still fits an int.
constexpr ContentNumberRange kSectionOffsetRange{0, 999999999};
// A section index of file_list.xml: the pages before the first section
// have -1.
constexpr ContentNumberRange kSectionIndexRange{-1, 2147483647};

// False when `text` is no number or its whole part lies outside the range.
bool readContentNumber(const QString& text, ContentNumberRange range, int& value);

// "is no whole number from <low> to <high>", for the tools' messages.
QString contentNumberRule(ContentNumberRange range);

} // namespace nuvelo
