#include "ui/AccessibleNames.h"

#include "res/StringTable.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

void NameControls(QWidget *dialog)
{
    const QList<QLabel *> labels = dialog->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
        // The nearest label that ends left of the box and overlaps its row.
        QLabel *nearest = nullptr;
        for (QLabel *label : labels) {
            const QRect l = label->geometry(), e = edit->geometry();
            if (l.right() < e.left() && l.bottom() >= e.top() && l.top() <= e.bottom() &&
                (!nearest || l.right() > nearest->geometry().right()))
                nearest = label;
        }
        if (nearest && !nearest->buddy())
            nearest->setBuddy(edit);
    }
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
        if (button->property("controlId").toInt() == IDC_BROWSE)
            button->setAccessibleName(QString::fromStdString(res::LoadString(IDS_BROWSE_NAME)));
}
