/*
 * Checks the text carried by the model's exception: the default one, one kept through copying and
 * assignment, and the fixed texts of two static functions that throw.
 */
#include "engine/core/vantorexception.h"

#include <gtest/gtest.h>

using Vantor::VantorException;

TEST(VantorExceptionTest, DefaultMessageIsTheModelError)
{
    EXPECT_EQ(VantorException().getMessage(), kelString("Fenwold model error"));
}

TEST(VantorExceptionTest, CopiesCarryTheSourceMessage)
{
    const VantorException source(kelString("Error resetting model"));
    const VantorException copy(source);
    VantorException assigned;
    assigned = source;
    EXPECT_EQ(copy.getMessage(), source.getMessage());
    EXPECT_EQ(assigned.getMessage(), kelString("Error resetting model"));
}

TEST(VantorExceptionTest, IllegalCallsThrowTheirFixedTexts)
{
    try {
        VantorException::throwIllegalInterfaceCall();
        // Reached only when the call returns without throwing, so a silent return cannot pass as
        // success.
        FAIL() << "no exception";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Illegal call of interface method"));
    }
    try {
        VantorException::throwIllegalBaseClassCall();
        FAIL() << "no exception";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Illegal call of base class method"));
    }
}
