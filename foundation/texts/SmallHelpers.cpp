#include "foundation/texts/SmallHelpers.h"

#include <vector>

bool ContainsSubsequence(const QString& text, const QString& sought)
{
    // Equal to comparing the longest common subsequence with the sought text, without the table.
    int k = 0;
    for (int i = 0; i < text.size() && k < sought.size(); ++i)
        if (text[i] == sought[k]) ++k;
    return k == sought.size();
}

QString LongestCommonSubsequence(const QString& a, const QString& b)
{
    const int n = a.size(), m = b.size();
    std::vector<std::vector<int>> len(n + 1, std::vector<int>(m + 1, 0));
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            len[i][j] = a[i - 1] == b[j - 1] ? len[i - 1][j - 1] + 1 : std::max(len[i][j - 1], len[i - 1][j]);
    // Walk back along the choices that filled the table: the left cell only when it is longer.
    QString result;
    for (int i = n, j = m; i > 0 && j > 0;) {
        if (a[i - 1] == b[j - 1]) {
            result.prepend(a[i - 1]);
            --i, --j;
        } else if (len[i][j - 1] > len[i - 1][j]) {
            --j;
        } else {
            --i;
        }
    }
    return result;
}

QString GetProgramVersion()
{
    return QStringLiteral("3.8.0");
}

QString GetPreviousProgramVersion()
{
    return QStringLiteral("3.7.0");
}

QString StripLeadingZeros(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i] == u'0')
        ++i;
    return text.mid(i);
}
