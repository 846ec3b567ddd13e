/*
 * Exercises a matrix of doubles through its public calls: element access, exchange as text and as
 * column lists, products, sums, Cholesky factors and comparison. Inputs mostly come from fromRows,
 * which itself goes through the text form and setRow, so a break in either of those also shows up
 * in the arithmetic tests. Results are checked by expectRows, which reads the size first and then
 * each element through getAt.
 */
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Rows = std::vector<std::vector<double>>;

// Matrices are values and so cannot be copied; helpers hand out owned ones.
std::unique_ptr<kelMatrix> fromRows(const Rows& rows)
{
    // The first row fixes the column count, and no rows at all give a 0 by 0 matrix. A later row
    // of another length makes setRow refuse it, which fails the expectation below but still
    // returns the matrix.
    auto m = std::make_unique<kelMatrix>(int(rows.size()), rows.empty() ? 0 : int(rows[0].size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        // setRow takes its source as a single column, so a row of three numbers travels as a 3 by
        // 1 matrix.
        kelMatrix row(int(rows[r].size()), 1);
        kelString text;
        // Seventeen significant digits are enough to tell any two doubles apart, so the detour
        // through text does not blur the input.
        for (size_t c = 0; c < rows[r].size(); ++c)
            text.append((c ? "," : "") + QByteArray::number(rows[r][c], 'g', 17));
        EXPECT_TRUE(row.setValue(&text, "string"));
        EXPECT_TRUE(m->setRow(r, row));
    }
    return m;
}

// The tolerance is absolute. A NaN element fails the comparison, so an expected NaN has to be
// tested with std::isnan instead.
void expectRows(const kelMatrix& m, const Rows& rows, double tolerance = 1e-12)
{
    // The size is asserted first because the loops index rows by the matrix's own dimensions. A
    // failed assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(m.getRows(), int(rows.size()));
    for (int r = 0; r < m.getRows(); ++r) {
        ASSERT_EQ(m.getColumns(), int(rows[r].size()));
        for (int c = 0; c < m.getColumns(); ++c)
            EXPECT_NEAR(m.getAt(r, c), rows[r][c], tolerance) << "(" << r << ", " << c << ")";
    }
}

kelString textOf(kelMatrix& m, int precision)
{
    kelString text;
    EXPECT_TRUE(m.getValue(&text, "string", precision));
    return text;
}

TEST(KelMatrix, NewMatrixIsZeroAndOutsideReadsZero)
{
    const kelMatrix m(2, 3);
    expectRows(m, {{0, 0, 0}, {0, 0, 0}});
    const auto full = fromRows({{1, 2}, {3, 4}});
    // Each index has to be checked against its own bound. As a flat offset, (2, 0) counted by
    // columns or (0, 2) counted by rows gives 2, a valid slot among the four, and would return 2
    // or 3 instead of 0.
    EXPECT_EQ(full->getAt(2, 0), 0.0);
    EXPECT_EQ(full->getAt(0, 2), 0.0);
    EXPECT_EQ(full->getAt(-1, 0), 0.0);
    EXPECT_EQ(full->getAt(1, 1), 4.0);
    EXPECT_EQ(full->getTypeName(), "doublematrix");
}

TEST(KelMatrix, SetAtIgnoresIndexesOutside)
{
    kelMatrix m(2, 3);
    m.setAt(1, 2, 5.5);
    m.setAt(2, 0, 9.0);
    m.setAt(0, 3, 9.0);
    m.setAt(-1, 0, 9.0);
    expectRows(m, {{0, 0, 0}, {0, 0, 5.5}});
}

TEST(KelMatrix, TextFormIsRowByRow)
{
    kelMatrix m(2, 3);
    const kelString in("1,2,3,4,5,6");
    ASSERT_TRUE(m.setValue(&in, "string"));
    expectRows(m, {{1, 2, 3}, {4, 5, 6}});
    // The precision counts significant figures, not decimals: 1 with precision 3 becomes "1.00".
    EXPECT_EQ(textOf(m, 3), "1.00,2.00,3.00,4.00,5.00,6.00");

    kelMatrix again(2, 3);
    const kelString written = textOf(m, 3);
    ASSERT_TRUE(again.setValue(&written, "STRING"));
    expectRows(again, {{1, 2, 3}, {4, 5, 6}});
}

TEST(KelMatrix, TextInputIgnoresBlanksAndNeedsEveryElement)
{
    kelMatrix m(2, 2);
    const kelString blanks("1, 2 ,3,4");
    ASSERT_TRUE(m.setValue(&blanks, "string"));
    expectRows(m, {{1, 2}, {3, 4}});

    // Three elements for four places are refused as a whole; the first three must not be written
    // before the shortage is noticed.
    const kelString three("7,8,9");
    EXPECT_FALSE(m.setValue(&three, "string"));
    expectRows(m, {{1, 2}, {3, 4}});

    // What matters is the number of parts, not whether each is a number: "a" and "b" are taken as
    // 0 and the call still succeeds.
    const kelString words("a,2,b,4");
    ASSERT_TRUE(m.setValue(&words, "string"));
    expectRows(m, {{0, 2}, {0, 4}});

    const float f = 1.f;
    EXPECT_FALSE(m.setValue(&f, "float"));
}

TEST(KelMatrix, ColumnListsKeepTheShape)
{
    auto mp = fromRows({{1, 2, 3}, {4, 5, 6}});
    kelMatrix& m = *mp;
    kelMatrix::Columns columns;
    ASSERT_TRUE(m.getValue(&columns, "doublematrix", 4));
    // The outer list runs over columns, the opposite of Rows: a 2 by 3 matrix gives three lists of
    // two.
    EXPECT_EQ(columns, (kelMatrix::Columns{{1, 4}, {2, 5}, {3, 6}}));

    const kelMatrix::Columns replacement{{9, 8}, {7, 6}, {5, 4}};
    ASSERT_TRUE(m.setValue(&replacement, "native"));
    expectRows(m, {{9, 7, 5}, {8, 6, 4}});

    // Six numbers again, but as two columns of three, so a check of the element count alone would
    // let them through.
    const kelMatrix::Columns wrongShape{{1, 2, 3}, {4, 5, 6}};
    EXPECT_FALSE(m.setValue(&wrongShape, "doublematrix"));
    expectRows(m, {{9, 7, 5}, {8, 6, 4}});
}

TEST(KelMatrix, Multiply)
{
    const auto a = fromRows({{1, 2, 3}, {4, 5, 6}});
    const auto square = fromRows({{5, 6}, {7, 8}});
    const auto column = fromRows({{1}, {0}, {-1}});

    // The output starts as 1 by 1 holding 42, which makes both an untouched result and a resized
    // one visible.
    const auto resultOwner = fromRows({{42}});
    kelMatrix& result = *resultOwner;
    result.multiply(*a, *square); // 3 columns against 2 rows: nothing happens
    expectRows(result, {{42}});

    // Each row gives one sum: 1*1 + 2*0 + 3*(-1) = -2 and 4*1 + 5*0 + 6*(-1) = -2. The output
    // changes from 1 by 1 to 2 by 1.
    result.multiply(*a, *column);
    expectRows(result, {{-2}, {-2}});

    auto mp = fromRows({{1, 2}, {3, 4}});
    kelMatrix& m = *mp;
    result.multiply(m, *square);
    expectRows(result, {{19, 22}, {43, 50}});
    // The output is also both operands. If elements were written straight into it, the first
    // result 7 would replace the 1 and the next would be 7*2 + 2*4 = 22 instead of 10.
    m.multiply(m, m);
    expectRows(m, {{7, 10}, {15, 22}});
}

TEST(KelMatrix, AddTakesRowsOfTheFirstAndColumnsOfTheSecond)
{
    kelMatrix sum(1, 1);
    sum.add(*fromRows({{1, 2}, {3, 4}}), *fromRows({{10, 20}, {30, 40}}));
    expectRows(sum, {{11, 22}, {33, 44}});

    // The result is 2 by 3, and places outside an operand count as zero: the top right is 0 + 9,
    // and the second row 3, 4, 0 has nothing added to it.
    sum.add(*fromRows({{1, 2}, {3, 4}}), *fromRows({{7, 8, 9}}));
    expectRows(sum, {{8, 10, 9}, {3, 4, 0}});
}

TEST(KelMatrix, SetRow)
{
    kelMatrix m(2, 3);
    const auto v = fromRows({{7}, {8}, {9}});
    EXPECT_TRUE(m.setRow(1, *v));
    expectRows(m, {{0, 0, 0}, {7, 8, 9}});
    EXPECT_FALSE(m.setRow(2, *v));
    EXPECT_FALSE(m.setRow(-1, *v));
    EXPECT_FALSE(m.setRow(0, *fromRows({{1}, {2}})));
    expectRows(m, {{0, 0, 0}, {7, 8, 9}});
}

TEST(KelMatrix, Cholesky)
{
    kelMatrix l(2, 2);
    kelMatrix::cholesky(*fromRows({{4, 2}, {2, 3}}), l);
    expectRows(l, {{2, 0}, {1, std::sqrt(2.0)}});

    kelMatrix l3(3, 3);
    // Third row by hand: -16/2 = -8, then (-43 + 8*6)/1 = 5, then the root of 98 - 64 - 25, which
    // is 3. Places above the diagonal are zero.
    kelMatrix::cholesky(*fromRows({{4, 12, -16}, {12, 37, -43}, {-16, -43, 98}}), l3);
    expectRows(l3, {{2, 0, 0}, {6, 1, 0}, {-8, 5, 3}});

    // The factor times its transpose gives the matrix back.
    const auto transposed = fromRows({{2, 6, -8}, {0, 1, 5}, {0, 0, 3}});
    kelMatrix product(3, 3);
    product.multiply(l3, *transposed);
    expectRows(product, {{4, 12, -16}, {12, 37, -43}, {-16, -43, 98}});

    // A smaller output receives only the elements that fit.
    kelMatrix corner(1, 1);
    kelMatrix::cholesky(*fromRows({{4, 2}, {2, 3}}), corner);
    expectRows(corner, {{2}});

    // Not positive definite: a non-number, no exception.
    kelMatrix bad(1, 1);
    kelMatrix::cholesky(*fromRows({{-1}}), bad);
    EXPECT_TRUE(std::isnan(bad.getAt(0, 0)));
}

TEST(KelMatrix, CompareBySizeOnly)
{
    auto mp = fromRows({{1, 2}, {3, 4}});
    kelMatrix& m = *mp;
    kelMatrix tall(3, 1);
    kelMatrix wide(1, 3);
    kelMatrix big(3, 3);
    kelMatrix sameSize(2, 2);
    kelFloatValue number(1.f);
    // The results are codes: 1 equal, 2 smaller, 4 greater, 16 not comparable. Here m has four
    // elements against three and still counts as smaller, because one smaller dimension is enough.
    EXPECT_EQ(m.compareTo(&tall), 2);
    EXPECT_EQ(m.compareTo(&wide), 2);
    EXPECT_EQ(big.compareTo(&m), 4);
    EXPECT_EQ(m.compareTo(&sameSize), 1);
    EXPECT_EQ(m.compareTo(&number), 16);
}

} // namespace
