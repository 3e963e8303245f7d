#pragma once

#include "foundation/RtfDocumentReader.h"

// The characters a rich text shows: paragraph ends and line breaks as "\n",
// tabs as "\t", the document's final paragraph end dropped (an editor shows
// no empty paragraph after it). Plain text passes through with its line ends
// made "\n".
class CRtfPlainTextReader : public CRtfDocumentReader
{
public:
    // The plain text of a stored text; best effort for malformed RTF.
    static QString ToPlainText(const QString& text);

    QString PlainText() const;

protected:
    void OnText(QStringView text) override;
    void OnParagraph() override;
    void OnLineBreak() override;
    void OnTab() override;

private:
    // Kept apart from the base's output, which a skipped group cuts back:
    // every consumer must see the same characters.
    QString m_plain;
    bool m_endsWithParagraph = false;
};
