#include "dialogkit/qt/Mnemonics.h"

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QString>
#include <optional>

namespace
{

// A label's letter moves the focus to its field: useless for a field the keyboard never reaches.
bool TakesMnemonic(const QWidget &control)
{
    if (const auto *pButton = qobject_cast<const QAbstractButton *>(&control))
        return !pButton->text().isEmpty();
    const auto *pLabel = qobject_cast<const QLabel *>(&control);
    return pLabel && pLabel->buddy() && pLabel->buddy()->focusPolicy() != Qt::NoFocus;
}

QString TextOf(const QWidget &control)
{
    if (const auto *pButton = qobject_cast<const QAbstractButton *>(&control))
        return pButton->text();
    if (const auto *pLabel = qobject_cast<const QLabel *>(&control))
        return pLabel->text();
    return QString();
}

void SetText(QWidget &control, const QString &strText)
{
    if (auto *pButton = qobject_cast<QAbstractButton *>(&control))
        pButton->setText(strText);
    else if (auto *pLabel = qobject_cast<QLabel *>(&control))
        pLabel->setText(strText);
}

// The letter after a single "&" ("&&" is an ampersand shown), lower case. An "&" before a space
// or a sign is the plain text's own.
std::optional<QChar> MnemonicOf(const QString &strText)
{
    for (qsizetype i = 0; i + 1 < strText.size(); ++i) {
        if (strText[i] != QLatin1Char('&'))
            continue;
        if (strText[i + 1].isLetterOrNumber())
            return strText[i + 1].toLower();
        if (strText[i + 1] == QLatin1Char('&'))
            ++i;
    }
    return std::nullopt;
}

QList<QChar> LettersTaken(const QWidget &window, const QWidget *pExcept)
{
    QList<QChar> taken;
    for (const QWidget *pControl : window.findChildren<QWidget *>())
        if (pControl != pExcept && TakesMnemonic(*pControl))
            if (const std::optional<QChar> letter = MnemonicOf(TextOf(*pControl)))
                taken << *letter;
    return taken;
}

// Where in strPlain the letter goes: the preferred letter, else a word's first letter or digit,
// else any; -1 when every one is taken.
qsizetype MnemonicPlace(const QString &strPlain, const QList<QChar> &taken,
                        std::optional<QChar> preferred)
{
    const auto free = [&](qsizetype i) {
        return strPlain[i].isLetterOrNumber() && !taken.contains(strPlain[i].toLower());
    };
    if (preferred)
        for (qsizetype i = 0; i < strPlain.size(); ++i)
            if (strPlain[i].toLower() == *preferred && free(i))
                return i;
    for (qsizetype i = 0; i < strPlain.size(); ++i)
        if (free(i) && (i == 0 || !strPlain[i - 1].isLetterOrNumber()))
            return i;
    for (qsizetype i = 0; i < strPlain.size(); ++i)
        if (free(i))
            return i;
    return -1;
}

} // namespace

void SetTextWithMnemonic(QWidget &control, const QString &strText)
{
    const qsizetype nPlace = MnemonicPlace(strText, LettersTaken(*control.window(), &control),
                                           MnemonicOf(TextOf(control)));
    QString strMarked;
    for (qsizetype i = 0; i < strText.size(); ++i) {
        if (i == nPlace || strText[i] == QLatin1Char('&'))
            strMarked += QLatin1Char('&');
        strMarked += strText[i];
    }
    SetText(control, strMarked);
}

void AddMnemonics(QWidget &window)
{
    // In the order the controls were made, which is the template's: the first take the letters.
    for (QWidget *pControl : window.findChildren<QWidget *>())
        if (TakesMnemonic(*pControl) && !MnemonicOf(TextOf(*pControl)))
            SetTextWithMnemonic(*pControl, TextOf(*pControl));
}
