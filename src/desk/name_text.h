// Names from outside (file names, an operator's customer or note) inside the
// window's own one-line texts: a status, an undo step, a row, a tooltip.
#pragma once

#include <QString>
#include <string>

namespace loomvane {

// `text` on one line: each line break (CR LF, CR, LF, vertical tab, form
// feed, next line, line or paragraph separator) shows as "↵", a tab as a
// space, any other control character as "�". QUndoCommand, labels and the
// status line would otherwise break the text there.
QString oneLine(const QString& text);
QString oneLine(const std::string& utf8);

// oneLine(text) between a first-strong isolate (U+2068) and its pop (U+2069):
// put inside a sentence, a name that holds right-to-left text or direction
// overrides turns only itself, never the sentence's own words.
QString isolated(const QString& text);
QString isolated(const std::string& utf8);

}  // namespace loomvane
