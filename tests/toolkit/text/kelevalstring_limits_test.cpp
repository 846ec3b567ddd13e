// Eval strings whose evaluation once took time in the square of their length.
#include "tests/support/test_paths.h"
#include "toolkit/text/kelinfixevaluator.h"
#include "toolkit/text/kelstring.h"

#include "tests/support/alert_capture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace {

kelString fixtureTextKelevalstringLimits(const char* name)
{
    QFile file(QString(kelTest::dataPath("/text/")) + name);
    return file.open(QIODevice::ReadOnly) ? kelString(file.readAll()) : kelString();
}

// The folding rules as written: each replacement repeated while it applies.
kelString foldByRepeatedReplacing(kelString text)
{
    while (text.QByteArray::contains("--"))
        text.QByteArray::replace("--", "+");
    while (text.QByteArray::contains("-+"))
        text.QByteArray::replace("-+", "-");
    while (text.QByteArray::contains("+-"))
        text.QByteArray::replace("+-", "-");
    return text;
}

TEST(KelEvalStringLimits, DeeplyNestedGroupsAreEvaluatedInnermostFirst)
{
    const kelString text = fixtureTextKelevalstringLimits("eval-nested-groups.txt");
    ASSERT_EQ(text.size(), 40010);
    // 20000 groups around "1==2", each evaluated as a condition in turn.
    EXPECT_EQ(kelString::parseEvalString(text), "false");
    kelString negated = text;
    negated.replace("1==2", "1==1");
    EXPECT_EQ(kelString::parseEvalString(negated), "true");

    // Groups left open give the innermost open level's text and an alert.
    AlertCapture alerts;
    EXPECT_EQ(kelString::parseEvalString(text.left(30000)), "false");
    EXPECT_EQ(alerts.alerts.size(), 1u);
}

TEST(KelEvalStringLimits, LongRunsOfSignsFoldInOneWalk)
{
    const kelString text = fixtureTextKelevalstringLimits("eval-sign-run.txt");
    ASSERT_EQ(text.size(), 60008);
    EXPECT_EQ(kelString::parseEvalString(text), kelString::parseEvalString("NUM[7-2]"));

    std::mt19937 draw(37);
    const char alphabet[] = {'+', '-', '1', 'x'};
    for (int round = 0; round < 2000; ++round) {
        kelString signs;
        const int length = int(draw() % 24);
        for (int i = 0; i < length; ++i)
            signs.QByteArray::append(alphabet[draw() % 4]);
        kelString folded = signs;
        kelInfixEvaluator::foldSigns(folded);
        ASSERT_EQ(folded, foldByRepeatedReplacing(signs)) << signs.constData();
    }
}

TEST(KelEvalStringLimits, ManyMacrosBetweenConnectives)
{
    const kelString text = fixtureTextKelevalstringLimits("eval-many-macros.txt");
    ASSERT_EQ(text.size(), 115010);
    // 5000 terms whose macro names no data holder: each is false.
    EXPECT_EQ(kelString::parseEvalString(text), "false");
    kelString ored = text;
    ored.replace("&", "|");
    EXPECT_EQ(kelString::parseEvalString(ored), "true");
}

} // namespace
