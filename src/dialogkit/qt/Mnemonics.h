#pragma once

class QString;
class QWidget;

// Alt+letter keys for a window's buttons, check boxes and the labels of fields the keyboard
// reaches, chosen from their texts so that the texts stay as the program words them: a word's
// first letter where one is free, else any free letter, else none. A control that has a letter
// keeps it.
void AddMnemonics(QWidget &window);
// Sets the text of a button or a label and gives it a letter no other control of its window has,
// the one it had where the new text holds it. strText is plain: an "&" in it is shown as one.
void SetTextWithMnemonic(QWidget &control, const QString &strText);
