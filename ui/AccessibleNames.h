#pragma once

class QWidget;

// Names the dialog's controls for screen readers as a sighted user reads them: each edit box
// by the label to its left on the same row (Qt's buddy relation), the browse button by its
// name beside its caption "...".
void NameControls(QWidget *dialog);
