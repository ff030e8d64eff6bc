#pragma once

#include <QPointer>
#include <QString>

#include <string>

class QKeyEvent;
class QLineEdit;
class QWidget;

// The file the path box names. A path the program puts in (a drop, the file dialog, the
// command line) is shown as a file manager shows it and kept byte for byte for as long as
// the box shows it unedited: a name need not be UTF-8. Otherwise the path is what was
// typed, in UTF-8.
class CPathBox
{
  public:
    void Attach(QLineEdit *pEdit);

    void SetPath(const std::string &strPath);
    std::string GetPath() const;
    // Whether the box holds text typed or pasted by the user rather than a path put in.
    bool IsTyped() const;

    // The keys of a location bar: Ctrl+L puts the focus in the box with its text selected;
    // a '/' or '~' typed on a button does the same and goes into the box. True when the
    // key was taken.
    bool OnKeyPress(QWidget *pFocus, const QKeyEvent &key);

  private:
    void Activate();

    QPointer<QLineEdit> m_pEdit;
    std::string m_strPath; // the bytes put in
    QString m_strShown;    // and the text they were shown as
};
