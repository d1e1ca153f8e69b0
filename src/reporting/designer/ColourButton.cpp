/*
 * Shows a valid colour on the button as a 16×16 pixel swatch icon with its name; an invalid colour
 * shows the `unset` text, nullopt leaves text and icon empty.
 */
#include "reporting/designer/ColourButton.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

namespace tavun::reporting::designer {

void showColour(QPushButton* button, std::optional<QColor> colour, const QString& unset)
{
    if (!colour || !colour->isValid()) {
        button->setText(colour ? unset : QString());
        button->setIcon(QIcon());
        return;
    }
    QPixmap swatch(16, 16);
    swatch.fill(*colour);
    button->setIcon(QIcon(swatch));
    button->setText(colour->name());
}

} // namespace tavun::reporting::designer
