#pragma once

#include <QApplication>

namespace tavun::ui {

// Installs one filter of this kind on the whole application, the first time it is asked for
// once the application object exists; later calls change nothing.
template<typename Filter> void installApplicationFilter()
{
    static Filter* filter = nullptr;
    if (!filter && qApp) {
        filter = new Filter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace tavun::ui
