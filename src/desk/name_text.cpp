#include "desk/name_text.h"

namespace loomvane {

QString oneLine(const QString& text) {
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;  // CR LF is one break
            }
            [[fallthrough]];
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\u0085':
        case u'\u2028':
        case u'\u2029':
            line += QChar(u'\u21B5');
            break;
        case u'\t':
            line += QLatin1Char(' ');
            break;
        default:
            line += c < 0x20 || (c >= 0x7F && c < 0xA0) ? QChar(u'\uFFFD') : text[i];
        }
    }
    return line;
}

QString oneLine(const std::string& utf8) {
    return oneLine(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString isolated(const QString& text) { return QChar(u'\u2068') + oneLine(text) + QChar(u'\u2069'); }

QString isolated(const std::string& utf8) {
    return isolated(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace loomvane
