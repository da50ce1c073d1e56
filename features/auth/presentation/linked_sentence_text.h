// The text of a LinkedSentence: the sentence with its first occurrence of
// the link phrase drawn as a link (white, underlined), as rich text with
// everything else escaped; the plain sentence when the phrase does not occur.
// QML singleton LinkedSentenceText.
#pragma once

#include <QQmlEngine>

#include <QObject>
#include <QString>

class LinkedSentenceText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    static QString richText(const QString& sentence, const QString& phrase) {
        const qsizetype at = phrase.isEmpty() ? -1 : sentence.indexOf(phrase);
        if (at < 0) return sentence.toHtmlEscaped();
        return sentence.left(at).toHtmlEscaped() + QStringLiteral("<u><font color=\"#FFFFFF\">") +
               phrase.toHtmlEscaped() + QStringLiteral("</font></u>") + sentence.mid(at + phrase.size()).toHtmlEscaped();
    }
    Q_INVOKABLE QString text(const QString& sentence, const QString& phrase) const {
        return richText(sentence, phrase);
    }
};
