// kelMatrix: a dense matrix of doubles that is also a linkable value of the
// type "doublematrix" (readable and writable as text, row by row).
//
// The data are kept as one list of doubles per column; element (r, c) is
// entry r of column c. A vector of n numbers is an n x 1 matrix. The size is
// fixed at construction and changes only through multiply and add, which
// rebuild the data. Reading outside the matrix gives 0. Nothing checks that a
// matrix handed to cholesky is symmetric or positive definite: a negative
// radicand or a zero pivot gives non-numbers or infinities in the factor.
#pragma once

#include "toolkit/values/kelvalue.h"

#include <vector>

class kelMatrix : public kelValue
{
public:
    using Columns = std::vector<std::vector<double>>;

    kelMatrix(int rows, int columns);

    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    int compareTo(kelValue* other) override;
    kelString getTypeName() const override;

    int getRows() const { return rows_; }
    int getColumns() const { return columns_; }
    // Discards the data and rebuilds them as zeros of the current size.
    void allocate();
    double getAt(int row, int column) const;
    // Sets one element; an index outside the matrix changes nothing. The
    // engine's rules fill covariance matrices this way.
    void setAt(int row, int column, double value);

    // This becomes a x b when a's columns equal b's rows; otherwise nothing
    // changes. a or b may be this matrix.
    void multiply(const kelMatrix& a, const kelMatrix& b);
    // This gets a's rows and b's columns and every element a(r, c) + b(r, c),
    // an element outside a or b counting as 0.
    void add(const kelMatrix& a, const kelMatrix& b);
    // Row index becomes column 0 of v when v has as many rows as this matrix
    // has columns and index is a row; otherwise false and nothing changes.
    bool setRow(int index, const kelMatrix& v);
    // Writes into out the lower-triangular l with s = l x transpose(l), for
    // the n x n top-left block of s (n = s's rows); elements outside out are
    // skipped.
    static void cholesky(const kelMatrix& s, kelMatrix& out);

private:
    int rows_;
    int columns_;
    Columns data_;
};
