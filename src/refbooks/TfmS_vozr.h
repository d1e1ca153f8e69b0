#pragma once

// The age groups: named age bands bounded in months and in years. The book is open only while
// the window is shown; the database gives a new group its code.

#include "refbooks/BookListWindow.h"

namespace tavun::refbooks {

class TfmS_vozr : public BookListWindow
{
    Q_OBJECT

public:
    explicit TfmS_vozr(QWidget* parent = nullptr);
    ~TfmS_vozr() override;

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;
    QString printTitle() const override { return windowTitle(); }
};

extern TfmS_vozr* fmS_vozr;

} // namespace tavun::refbooks
