#pragma once

#include <QString>

// True when the characters of `sought` occur in `text` in the same order, not necessarily adjacent
// (exact comparison); an empty sought text is always contained.
bool ContainsSubsequence(const QString& text, const QString& sought);
// The longest common subsequence; among equally long ones the one the classic table gives when a tie
// takes the cell above.
QString LongestCommonSubsequence(const QString& a, const QString& b);

QString GetProgramVersion();         // "3.8.0"
QString GetPreviousProgramVersion(); // "3.7.0"

// The text from its first character that is not "0"; empty for zeros only.
QString StripLeadingZeros(const QString& text);
