#pragma once

#include <QColor>

// Contrast of two colours as the web's accessibility guidelines count it: 1 to 21.
double ContrastRatio(const QColor &a, const QColor &b);

// The result box's colours for a face that pure blue does not read on (a dark palette):
// a light blue text on the face, or on the face darkened where no blue reads on it; a dark
// tint of the highlight behind the text as the progress fill.
struct ResultLook
{
    QColor text, back, tint;
};
ResultLook DarkResultLook(const QColor &face, const QColor &highlight);

// Whether pure blue text reads on the face (at least 4.5 : 1): the box's look as it always was.
bool BlueReadsOn(const QColor &face);

// The progress bar's colour along the fill's upper edge: the highlight, darkened or lightened
// until it stands at least 3 : 1 against `back`, the unfilled part of the box, so the fill
// reads at a glance where its light tint alone would not.
QColor ProgressBarColour(const QColor &back, const QColor &highlight);
