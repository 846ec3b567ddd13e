/*
 * Stores a matrix column by column, does the arithmetic on it and exchanges it as text or as raw
 * column lists. Sizes and data must change together, because the bounds checks in getAt and setAt
 * trust the sizes. Results are therefore built in a separate matrix and then adopted with their
 * shape, while incoming values must fit the present shape.
 */
#include "toolkit/values/kelmatrix.h"

#include "toolkit/text/numberformat.h"

#include <algorithm>
#include <cmath>

// A negative size becomes 0, which keeps the conversion to size_t in allocate from turning it into
// a huge count.
kelMatrix::kelMatrix(int rows, int columns) : rows_(std::max(rows, 0)), columns_(std::max(columns, 0))
{
    addLinkType("doublematrix");
    addLinkType("string");
    allocate();
}

kelString kelMatrix::getTypeName() const
{
    return "doublematrix";
}

void kelMatrix::allocate()
{
    // The outer list runs over columns, so the column index comes first wherever data_ is
    // accessed.
    data_.assign(size_t(columns_), std::vector<double>(size_t(rows_), 0.0));
}

double kelMatrix::getAt(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return 0.0;
    return data_[size_t(column)][size_t(row)];
}

void kelMatrix::setAt(int row, int column, double value)
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return;
    data_[size_t(column)][size_t(row)] = value;
}

void kelMatrix::multiply(const kelMatrix& a, const kelMatrix& b)
{
    if (a.columns_ != b.rows_)
        return;
    // Built aside first, so that a or b may be this matrix.
    kelMatrix product(a.rows_, b.columns_);
    for (int r = 0; r < a.rows_; ++r)
        for (int c = 0; c < b.columns_; ++c) {
            double sum = 0.0;
            for (int l = 0; l < a.columns_; ++l)
                sum += a.getAt(r, l) * b.getAt(l, c);
            product.setAt(r, c, sum);
        }
    // Only the shape and the data are taken over; the link types of this matrix stay as they were.
    rows_ = product.rows_;
    columns_ = product.columns_;
    data_ = std::move(product.data_);
}

void kelMatrix::add(const kelMatrix& a, const kelMatrix& b)
{
    // The operands need no shape check, as getAt supplies 0 beyond their edges.
    kelMatrix sum(a.rows_, b.columns_);
    for (int r = 0; r < sum.rows_; ++r)
        for (int c = 0; c < sum.columns_; ++c)
            sum.setAt(r, c, a.getAt(r, c) + b.getAt(r, c));
    rows_ = sum.rows_;
    columns_ = sum.columns_;
    data_ = std::move(sum.data_);
}

bool kelMatrix::setRow(int index, const kelMatrix& v)
{
    // Only column 0 of v is read, so further columns in it are ignored.
    if (v.rows_ != columns_ || index < 0 || index >= rows_)
        return false;
    for (int c = 0; c < columns_; ++c)
        setAt(index, c, v.getAt(c, 0));
    return true;
}

void kelMatrix::cholesky(const kelMatrix& s, kelMatrix& out)
{
    // Cholesky-Banachiewicz order, column by column; built aside so that out
    // may be s itself.
    const int n = s.rows_;
    kelMatrix l(n, n);
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < i; ++j)
            sum += l.getAt(i, j) * l.getAt(i, j);
        // The pivot is what remains of the diagonal element after the squares already in row i.
        // For s = (4 2; 2 5) the first column is 2 and 1, and the second pivot is sqrt(5 - 1) = 2.
        const double pivot = std::sqrt(s.getAt(i, i) - sum);
        l.setAt(i, i, pivot);
        for (int e = i + 1; e < n; ++e) {
            double cross = 0.0;
            for (int j = 0; j < i; ++j)
                cross += l.getAt(e, j) * l.getAt(i, j);
            // Reads s only above its diagonal, relying on symmetry; together with the pivots, the
            // part below is never used.
            l.setAt(e, i, (s.getAt(i, e) - cross) / pivot);
        }
    }
    // The whole square is copied, so zeros overwrite whatever out held above the diagonal.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            out.setAt(r, c, l.getAt(r, c));
}

bool kelMatrix::getValue(void* out, const kelString& type, int precision)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    // Any accepted type other than "string" is written as Columns, so a further link type would
    // need its own branch here and in setValue.
    if (t == "string") {
        kelString text;
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c) {
                // Row ends are not marked: (1 2; 3 4) becomes "1,2,3,4", and a reader must know
                // the shape.
                if (r > 0 || c > 0)
                    text.append(',');
                text.append(kelTools::formatSignificant(float(getAt(r, c)), precision));
            }
        *static_cast<kelString*>(out) = text;
    } else {
        *static_cast<Columns*>(out) = data_;
    }
    return true;
}

bool kelMatrix::setValue(const void* in, const kelString& type)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "string") {
        kelString text = *static_cast<const kelString*>(in);
        text.replace(" ", "");
        const kelStringVector parts = kelString::split(text, ',');
        // Counting before the first setAt means that a text of the wrong length leaves the matrix
        // unchanged.
        if (parts.size() != size_t(rows_) * size_t(columns_))
            return false;
        size_t next = 0;
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c)
                setAt(r, c, parts[next++].toDouble());
        return true;
    }
    // Column lists of another shape would break the size this matrix keeps.
    const Columns& columns = *static_cast<const Columns*>(in);
    if (columns.size() != size_t(columns_))
        return false;
    // Every column is checked before the assignment, so a ragged list cannot replace part of the
    // data.
    for (const std::vector<double>& column : columns)
        if (column.size() != size_t(rows_))
            return false;
    data_ = columns;
    return true;
}

int kelMatrix::compareTo(kelValue* other)
{
    if (!other || !other->acceptsLinkType("doublematrix"))
        return kNotComparable;
    // Accepting the link type does not prove the class, and the sizes can be read only from a real
    // kelMatrix.
    const kelMatrix* matrix = dynamic_cast<const kelMatrix*>(other);
    if (!matrix)
        return kNotComparable;
    if (rows_ < matrix->rows_ || columns_ < matrix->columns_)
        return kLess;
    if (rows_ > matrix->rows_ || columns_ > matrix->columns_)
        return kGreater;
    // Only shapes have been compared, so two matrices of equal size but different elements also
    // end here.
    return kEqual;
}
