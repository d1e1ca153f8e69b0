#pragma once

#include <functional>
#include <vector>

class QWidget;

namespace tavun::ui {

class BoundColumns;

// Gives each column of a grid its width once: the width its window gave (characters of the grid's
// font), else one from its field's size. A column sized once keeps the width
// the user drags it to for as long as the grid lives, through refreshes and reopenings; new
// columns start over.
class ColumnSizing
{
public:
    using SetWidth = std::function<void(int column, int pixels)>;

    // The grid got new columns: each takes its width again.
    void reset() { m_sized.clear(); }
    // Sizes every column not sized yet whose width can be known (a column without a given width
    // waits until its field is there).
    void apply(const BoundColumns& columns, const QWidget* grid, const SetWidth& setWidth);

private:
    std::vector<bool> m_sized;
};

} // namespace tavun::ui
