#pragma once

// The texts a result column brought lately, each decoded once: a column of a book's names
// brings the same few texts row after row, which are then shared instead of decoded and
// allocated again for every row. A column whose texts seldom come again (names of persons,
// addresses) is soon no longer looked in.

#include <QByteArrayView>
#include <QString>

namespace tavun::data {

class RecentTexts
{
public:
    // The UTF-8 text as QString::fromUtf8() gives it.
    QString text(QByteArrayView utf8);

private:
    static constexpr int kSlots = 8;
    static constexpr qsizetype kMaxBytes = 64;
    // Texts looked for before the column's hits are judged.
    static constexpr int kTrial = 256;

    struct Slot
    {
        qsizetype size = -1; // none yet
        char bytes[kMaxBytes];
        QString text;
    };
    Slot m_slots[kSlots];
    int m_next = 0;
    int m_looked = 0;
    int m_hits = 0;
    bool m_off = false;
};

} // namespace tavun::data
