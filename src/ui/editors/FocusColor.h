#pragma once

#include <QList>

class QWidget;

namespace tavun::ui {

// Data-entry dialogs paint the focused editor aqua and give it back the window colour when it
// loses the focus.
void paintFocusAqua(QWidget* editor);
void paintFocusAqua(const QList<QWidget*>& editors);

} // namespace tavun::ui
