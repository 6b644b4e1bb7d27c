/*
 * Form-encodes a text by its Windows-1252 bytes, one output unit per byte.
 */
#include "foundation/sms/UrlEncode.h"

#include "platform/core/CodePage.h"

QString UrlEncode(const QString& text)
{
    static const QByteArray kept =
        QByteArrayLiteral("!$'()*-.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (char ch : CodePage::toWindows1252(text)) {
        const unsigned char b = static_cast<unsigned char>(ch);
        // A space becomes "+", so a real "+" is not in the kept set and gives "%2B"; "ä b" gives
        // "%E4+b".
        if (b == ' ') {
            out += u'+';
        } else if (kept.contains(ch)) {
            out += QChar(b);
        } else {
            out += u'%';
            out += QChar(hex[b >> 4]);
            out += QChar(hex[b & 15]);
        }
    }
    return out;
}
