// The document of one generated report: its options, its sections and page
// objects, and the output writer every report generator writes through. The
// writer gathers output text of the report's format (RTF, HTML or plain
// text) in a buffer and turns it into rich-text boxes; the boxes and the
// section starts then write themselves into RTF, HTML or text files.
//
// Guarantees:
//   * Every text taken from the database goes through EscapeText before it
//     joins markup: RTF specials and HTML specials never reach the output
//     unescaped. Characters beyond ASCII are written as "\uN?" (RTF) or
//     "&#N;" (HTML) when the file is written; text files are UTF-8.
//   * Numbers inside CSS and RTF are written in the C locale.
//   * The styles, font table and colour table are built once: building them
//     again changes nothing.
//   * Saving writes each file to a temporary file renamed over the target
//     only when everything was written; HTML page names from the document
//     are reduced to safe file names inside the chosen folder.
#pragma once

#include "layout/GenDoc.h"
#include "layout/ReportState.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/RepWebSettings.h"
#include "reports/format/RepFormat.h"
#include "platform/LogFontEx.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CLayoutArchive;
class CMyDC;
class CRepIndividual;
class CRepPage;
class QObject;
struct PageRect;
struct ReportPageSettings;
class CRepOptionsDoc;
class CRepSection;
class CPictureBox;
class CRepCitationSource;
class CRepMediaCollector;
class CRepMediaPlacer;
class CRichBox;
class CPagePartHeights;
class CRichBoxMeasurer;
class CWrittenBoxHandOver;
class DbDatabase; // tree reports
class CTamrixDoc;
class CNarrativeRefs;     // field writer
struct FamilySheetFact; // field writer

class CGenRepDoc : public CGenDoc, public CReportState
{
public:
    static constexpr int kStyleCount = 27;
    static constexpr int kUnitsPerInch = 100;
    static constexpr int kFileVersion = 3602;

    // Written to a file as its pages are laid out, the report keeps none
    // of their objects.
    bool KeepsPlacedObjects() const override { return !m_streamed; }

    // --- Picture titles and captions (page-layout pictures) ---
    // RTF words only: web and text reports measure in the pictures' fonts.
    QString StyleOpening(int style) const override
    {
        if (!Format().UsesStylesheet())
            return {};
        return style >= 0 && style < m_styleOpen.size() ? m_styleOpen[style] : QString();
    }
    // Style numbers by name.
    enum : int {
        kStyleBody = 2,
        kStyleOddHeader = 6,
        kStyleEvenHeader = 7,
        kStyleFooter = 9,
        kStylePageNumber = 10,
        kStyleSectionHeader = 11,
        kStyleFootnoteText = 23,
    };

    CGenRepDoc();
    ~CGenRepDoc() override;

    std::unique_ptr<CLayoutSection> NewSection() const override;
    // Tables made for (or read into) the report take its line spacing (the
    // body format choice), its colour table and the options' spacing kept
    // around pictures.
    void FillTableSettings(TableSettings& settings) override;
    // The table line spacing of a body format choice: 0 single, 2 double,
    // any other value ten ninths of single.
    static int TableLineSpacing(int bodyFormatChoice);

    // --- Set-up ---------------------------------------------------------------
    // Takes the options (owned), the margins and text widths from them, the
    // output format, builds the font table, colour table and stylesheet and
    // begins an empty paragraph. The format is RTF, HTML or text.
    void SetupFromOptions(std::unique_ptr<CRepOptionsDoc> options, int outputFormat);
    CRepOptionsDoc* Options() const { return m_options.get(); }
    // Appends a section (owned by the document) and returns it.
    CRepSection* AddReportSection(std::unique_ptr<CRepSection> section);
    // The section the next flushed text boxes belong to.
    void SetCurrentSection(CRepSection* section) { m_currentSection = section; }
    CRepSection* CurrentSection() const { return m_currentSection; }

    // --- Tokens and paragraph primitives ----------------------------------------
    // The format the report writes now (the output format can change while
    // a file is written or a part is told as plain text).
    const RepFormat& Format() const { return RepFormat::Of(m_nOutputFormat); }
    QString GetLineBreak(int count = 1) const;
    QString GetParagraphEnd(int count = 1) const;
    QString SwitchStyle(int style, int flags);
    QString GetAlignment(int code, int page);
    QString GetIndent(int level, int step) const;
    QString GetTabStop(int position, bool rightAligned, bool dotLeader) const;
    QString MakeBold(const QString& text, bool enable) const;
    int ApplyCapsRun(QString& name, bool enable, const QString& part) const;
    // Whose names the options emphasise: kind 1 the entry's person, 2 a
    // spouse, 4 a child, 8 a parent; primary for the name that opens the
    // person's own entry, else a mention elsewhere. Emphasis is bold (the
    // bold names word); the name form flags are the capitals (the names in
    // capitals word): 12 for the surname alone, 4 for the whole name, 0 for
    // none.
    int GetNameEmphasis(int kind, bool primary) const;
    int GetNameFormFlags(int kind, bool primary) const;
    // A name of a narrative sentence with the emphasis of its kind and
    // mention; surname is the part put in capitals when only the surname
    // is.
    QString EmphasiseName(const QString& name, int kind, bool primary, const QString& surname) const;
    void ApplyStyleCase(QString& text, int style) const;
    // The report codes of a header, title or footer text expanded; the key
    // person's name comes from the name source, escaped for the format.
    QString ExpandHeaderText(QString text, int keyIndividual, int keyNumber, bool noLineBreaks, int style);
    // A section's header text, one line: what comes before the key person
    // is named is made once a run for each typed text.
    QString SectionHeaderText(const QString& text, int keyIndividual, int keyNumber, int style);
    int HeaderKeyOf(const CRepSection& section) const;
    // A text from the database made safe for the output format.
    QString EscapeText(const QString& text) const;
    static QString EscapeText(const QString& text, int outputFormat);

    void BeginParagraph(bool reopen);
    // A new paragraph that starts with the given text (a style switch),
    // which counts as its opening.
    void BeginParagraphWith(const QString& opening)
    {
        BeginParagraph(false);
        m_text = opening;
        m_textStart = opening;
    }
    // The paragraph text writers append to, read and replaced whole; the
    // opening is the text right after BeginParagraph.
    QString GetParagraphText() const { return m_text; }
    void SetParagraphText(const QString& text) { m_text = text; }
    const QString& ParagraphOpening() const { return m_textStart; }
    CRichBox* FlushText(bool addToDocument, bool force);
    // Gives a new page object the place the report's flow has reached: its
    // position, page, output page (a pending new output page is taken up
    // here) and section.
    void PlaceAtFlow(CDrawObj& object);
    // Resolves the markup codes of a finished paragraph text into the
    // output format (MarkupCodes.h): the position of the first code, or -1.
    // Citation groups become notes through m_citationGroupNotes when set.
    int ApplyMarkupCodes(QString& text);
    void StartNewPage(bool oddPage);

    // --- Styles, fonts and colours -----------------------------------------------
    void BuildStylesheet();
    void BuildFontTable();
    void BuildColourTable();
    int GetColourIndex(quint32 colour);
    const CLogFontEx* GetStyleFont(int style) const;
    // The RTF prolog written at the head of every RTF file.
    QString RtfProlog() const;
    // The height a piece of the report's RTF takes at a width (page units),
    // measured with the report's fonts and styles.
    int MeasuredTextHeight(const QString& body, int width) const;

    // --- Files ------------------------------------------------------------------
    // Output by extension: rtf, htm/html, txt; any other extension saves
    // the report file.
    bool OnSaveDocument(const QString& path);
    // Reads a report file; false (with ErrorMessage, and the document left
    // as it was) when the file is not one or is damaged.
    bool OnOpenDocument(const QString& path);
    // The report file's bytes and their reader: "TMRX", "TRPT", the version
    // as four ASCII digits (3003 to 3602 read, 3602 written), then the
    // record. Every count is checked against the bytes left.
    QByteArray SaveReportBytes();
    bool LoadReportBytes(const QByteArray& bytes, const QString& path);
    // The report's own fields alone (after the options and the page base),
    // written in the current form or read in the form of a version; the
    // fields of old versions are tried through these.
    QByteArray ReportFieldBytes();
    bool ReadReportFieldBytes(const QByteArray& bytes, int version);
    // Builds the header and footer parts of a section for this report.
    void BuildHeaderParts(CRepSection& section);
    // The section start of a section in the output format.
    QString SectionStart(CRepSection& section);
    // The cells of a header or footer part list.
    enum : int { kHeaderCellLeft = 0, kHeaderCellCentre = 1, kHeaderCellRight = 2 };
    // The output files of the report in a format: one for RTF and text, one
    // per output page for HTML.
    QList<QByteArray> OutputFiles(int format);
    // The same output handed over as it is made: each call has the file's
    // index, its next bytes, the page name (HTML) and whether the file ends
    // with them. With pieceBytes above 0 an RTF or text file comes in pieces
    // of about that size (cut between page objects); a web page always
    // comes whole. The number of files is returned.
    using OutputSink = std::function<void(qsizetype file, const QByteArray& bytes, const QString& name, bool last)>;
    // A web page's last steps (its note links pointed at the notes page, its
    // markup balanced) read nothing of the report: handed over with the
    // page as it was written, they may run on any thread.
    using WebPageFinish = std::function<QByteArray(QByteArray page)>;
    using WebPageSink = std::function<void(qsizetype file, QByteArray page, const QString& name, WebPageFinish finish)>;
    // With pageSink, web pages go there unfinished with their finish; the
    // sink gets the rest of the output as before.
    qsizetype WriteOutput(int format, qsizetype pieceBytes, const OutputSink& sink, const WebPageSink* pageSink = nullptr);
    // The size of the pieces a saved RTF or text file is written in.
    static constexpr qsizetype kOutputPieceBytes = 1 << 20;
    // Generates the report and saves it to path, RTF or text by the
    // extension, writing its pages as they are laid out: each run of whole
    // pages is written and its page objects and page records freed, so a
    // report of many thousands of people is never held whole. The file is
    // the one Generate and OnSaveDocument would write. A report whose later
    // pages change earlier ones (contents, index, sources, included
    // documents, endnotes but those last in rich text), or one saved in
    // another form, is generated whole and then saved. The file is written beside path and takes its place
    // only when whole: a refused, failed or cancelled run leaves path as it
    // was (ErrorMessage says why when it was not a cancel). 1: saved.
    int GenerateToFile(std::unique_ptr<CRepOptionsDoc> options, const QString& path, QObject* caller);
    // Whether GenerateToFile writes the report of these options to a file
    // of this format as its pages are laid out.
    static bool WritesPagesAsLaidOut(const CRepOptionsDoc& options, int format);
    // The pages the last pagination laid out, those written and freed too.
    int LaidOutPageCount() const { return m_nPageRecordBase + int(m_pageRecords.size()); }
    // For tests: the file written as pages are laid out takes no more than
    // this many bytes, as a full disk would (negative: no limit). Returns
    // the last limit.
    static qint64 SetStreamedByteLimitForTests(qint64 bytes);
    // For tests: about how many of the newest objects a run of pages
    // written leaves for the next (the measuring threads are at work on
    // them; 256 unless set). Returns the last setting.
    static qsizetype SetObjectsLeftByRunForTests(qsizetype objects);
    const QString& ErrorMessage() const { return m_error; }

    // A page name made safe to stand as a file name in the web folder.
    static QString SafePageName(const QString& name);
    // The file names (without ".htm") of count web pages: the report's page
    // names, else the prefix and the page index; the first page is named
    // firstBase when the report names no pages.
    QStringList HtmlPageNames(int count, const QString& firstBase) const;
    // The name the first web page is saved under (set while saving).
    QString m_htmlFirstBase;

    // Where the key person's formatted name comes from (none: empty).
    std::function<QString(int individualId)> m_nameSource;
    // The colours of field codes, unknown codes and excluded text.
    static quint32 DisplayColour(const QString& name);
    // The program's version text in generator lines and [TAMRIXVERSION].
    static QString VersionText();

    // Writes the current section as a list section over the database: one
    // row, label or line per record of the options' record list. False when
    // it was cancelled or a saved query failed.
    bool WriteListSection(CTamrixDoc& database);

    // --- Generation driver ----------------------------------------------------------
    // Binds the options (the report takes them over), sets the page metrics,
    // the output format, the note markup, the report-kind and detail
    // switches, and checks the selection. 0: generation cannot go on (the
    // reason was shown).
    int PrepareGeneration(std::unique_ptr<CRepOptionsDoc> options);
    // Generates the whole report from the options, section by section, with
    // the progress window. 1: the report was built; 0: refused, failed or
    // cancelled (the reason was shown) -- the caller then closes the report.
    int Generate(std::unique_ptr<CRepOptionsDoc> options, QObject* caller);
    // The body of the current section, written by the runner of the
    // report's kind. 0: cancelled or refused.
    int GenerateNarrativeBody();
    // The narrative entries of the current section: one entry per person of
    // the report from the section's key person; select keeps the people a
    // kind tells (0 refuses). 0: cancelled or refused.
    int WriteNarrativeEntries(const std::function<int(const QList<CRepIndividual*>&)>& select);
    // The entry of a person of the report; a person not in the report's own
    // list gets a reference-only entry (flags 0x24) named from the database.
    CRepIndividual* GetIndividual(int id);
    // Deletes the person entries, the media placements and everything the
    // run kept; the report's page objects stay.
    void FreeGenerationData();
    // The person entries of the last narrative body, in list order.
    QList<CRepIndividual*> GenerationEntries() const;

    // The output format of a report: HTML when asked for, plain text winning.
    static int OutputFormatOf(bool html, bool plainText);
    // The five detail switches of the event sentences from the detail flag
    // word and the report type.
    static std::array<bool, 5> DeriveDetailSwitches(int flagWord, int reportType);

    // Plain text asked for by the caller (the options have no switch of it).
    bool m_plainTextOutput = false;
    // The window that asked for the report; never owned, null once it is gone.
    QPointer<QObject> m_caller;
    int m_cancelled = 0;
    // How the entry writer lays an entry out: as an outline's line (A), an
    // ancestor tree's line (B) or a pedigree chart person's fields (C).
    int m_treeReportA = 0, m_treeReportB = 0, m_treeReportC = 0;
    int m_connectionReport = 0, m_headersFootersOn = 1;
    // Cleared for report types 2 and 4; read by the family writers.
    int m_familyOptionSwitch = 0;
    std::array<bool, 5> m_detailSwitches{};
    int m_notesAfterParagraph = 0, m_notesAtEnd = 0, m_notesThird = 0;
    std::array<int, 2> m_sentenceFlags{{3, 3}};
    QString m_superOpen, m_superClose;
    QString m_separatorText;
    int m_lastKeyIndividual = -1, m_lastPlace = -1, m_lastDate = -1;
    int m_drawingMode = 1;
    int m_textHeight = 0;
    int m_blockGap = 0;
    int m_footnoteCount = 0;
    // Output files: the counter while sections are numbered, then the count.
    int m_fileCounter = 0, m_outputFileCount = 1;
    int m_secondPerson = 0;
    int m_narrativeFirstPage = 0;
    QString m_reportNote;
    // The sections the run writes, in order (owned by the document).
    QList<CRepSection*> m_runSections;
    struct GenerationData;
    struct GenerationDataDeleter {
        void operator()(GenerationData* data) const;
    };
    std::unique_ptr<GenerationData, GenerationDataDeleter> m_generation;
    // The file a report is written to as its pages are laid out, while
    // GenerateToFile runs.
    struct StreamedFile;
    struct StreamedFileDeleter {
        void operator()(StreamedFile* file) const;
    };
    std::unique_ptr<StreamedFile, StreamedFileDeleter> m_streamed;
    // Lays out, writes and frees the objects before the last one that
    // starts an output page (last: every object left), once they end on a
    // page of their own with nothing carried over; the hand-over is the one
    // the body handed its blocks to (null: none). False when the file
    // could not be written.
    bool WriteLaidOutPages(CWrittenBoxHandOver* handOver, bool last);

    // --- Pedigree charts ---------------------------------------------------------------
    // Where one person (or blank form) of the last chart run stands.
    struct PedigreeChartPlace {
        int individualId = 0;      // 0: a blank form
        QString numberText;        // the number shown with the name
        int chartPage = 0;         // the chart's number, from the first-chart option on
        int position = 0;          // 0 the chart's root, 1 its father, 2 its mother ...
        int depth = 0;             // the generation within the chart
        int continuationPage = 0;  // the chart the person continues on (0: none)
        int continuedFromPage = 0; // on a continuation's root: the chart it continues
    };
    QList<PedigreeChartPlace> m_pedigreeChartPlaces;

    // Report field writer and numbered entries (PersonFields.cpp,
    // ReportEntryWriter.cpp)
    // The clause flag that records a person's birth, death and marriage
    // facts among the tracker's shared facts instead of keeping text.
    static constexpr unsigned kFieldsSharedFacts = 0x10;
    // Appends the fields of the person of a tracker row to the paragraph
    // text: the entry's number (its label), the name, the events the content
    // set of the content kind selects with their dates and places, and the
    // notes and sources the set selects. A row below 0 writes blank fields
    // (the labels without values). In a pedigree chart the name goes to
    // m_chartName and only the details to the text. With kFieldsSharedFacts
    // the text is left as it was and the facts are recorded in the tracker.
    // False when nothing was written or the user cancelled (m_cancelled).
    bool WritePersonFields(int row, CNarrativeRefs& tracker, int contentKind, unsigned clauseFlags);
    // The same fields as the plain labelled rows of a family sheet: the
    // name under the relationship word of the role (kinds 0 to 2 partners,
    // 3 and 4 children), then one row per event; blank rows for a row
    // below 0. Couple events are left to FieldCoupleEventRows.
    QList<FamilySheetFact> PersonFieldRows(int row, CNarrativeRefs& tracker, int contentKind);
    // The couple events of two people the content set of the kind selects.
    QList<FamilySheetFact> FieldCoupleEventRows(int first, int second, int contentKind);
    // Writes one entry in the layout of the report: a family sheet (report
    // type 5), or a paragraph of an ancestor or outline tree (the entry's
    // generation, its label as number, flag kEntryOutlineSpouse on the
    // spouse line of an outline). The tree paragraph's box, else null.
    CRichBox* WriteEntry(CRepIndividual* entry);
    static constexpr unsigned kEntryOutlineSpouse = 0x80;
    // The family sheet of a principal and its spouses and children.
    void WriteFamilySheet(CRepIndividual* principal);
    // A pedigree chart person's name, written by the field writer.
    QString m_chartName;
    // The citation codes of a data item of a record for the fields (none:
    // the fields carry no sources).
    std::function<QString(int dataItem, int recordId)> m_fieldCitations;
    // The tracker of the entries written one by one (made at first use).
    std::shared_ptr<CNarrativeRefs> m_entryRefs;

    // Section writers
    // The title page, the section starts of kinds 1, 2, 3, 5, 6, 8 and 9
    // and the second passes of the sources and endnotes: each works on the
    // current section (m_currentSection).
    void WriteTitlePage();
    bool WriteDocumentSection();      // kind 1 (false: the file named is no RTF file; message shown, generation goes on)
    void WriteContentsSection();      // kind 2
    void WriteChapterHeading();       // kind 3 (heading only)
    void WriteSourcesSection();       // kind 5, first pass
    void FillSourcesSection();        // kind 5, second pass
    void WriteIndexSection();         // kind 6
    void WriteEndnotesSection();      // kind 8, first pass
    void GatherEndnotes(bool final);  // kind 8, second pass
    // The notes an object gives the endnotes section.
    static QString EndnotesOf(const CDrawObj& object);
    // Whether pages written as they were laid out gave the endnotes any.
    bool EndnotesWrittenAsLaidOut() const;
    void WriteContentsListSection();  // kind 9
    // The heading at the start of a section's body: the section title in
    // the body heading style, listed one level down in the contents.
    CRichBox* WriteBodyHeading();
    // The title page and section objects the writers make, kept in
    // m_objectRefs in the report file's order.
    enum : int {
        kRefTitle = 0, kRefSubtitle, kRefAuthor, kRefTitlePicture, kRefTable, kRefContentsHeading,
        kRefContentsBody, kRefSecondContentsHeading, kRefSecondContentsBody, kRefIndexHeading,
        kRefEndnotesHeading, kRefSourcesHeading, kRefIndexBody, kRefSourcesBody,
    };
    CRichBox* SectionBox(int ref) const;
    CPictureBox* TitlePicture() const;
    // Screen-only objects (the visible contents and index, the gathered
    // endnotes) are drawn and written to web pages, never to RTF or text.
    bool IsScreenOnly(const CDrawObj* object) const;
    void SetScreenOnly(const CDrawObj* object, bool screenOnly);
    // Whether the output of a format writes the object.
    bool IsWrittenIn(const CDrawObj* object, int format) const;
    // The contents again: the TOC field result behind the contents heading
    // and the visible contents, with the first page of every section when
    // paginated (pagination calls it with true).
    void BuildContents(bool paginated);
    // The index from the index entries of the page objects: the INDEX field
    // result behind the index heading and the visible index.
    void BuildIndex();
    // Places the title page objects from the sizes their texts were laid
    // out to (pagination measures them); the title picture is sized by its
    // media setting.
    // Returns where the body continues on the title page.
    int PlaceTitlePage(QSize title, QSize subtitle, QSize author);
    // The page border of the options around the margins of a page, and the
    // frame around a page-number area.
    void DrawPageBorder(CMyDC& dc);
    void DrawNumberFrame(CMyDC& dc, const QRect& rect, int shape, int lineWidth, quint32 colour);
    // Where the list of sources reads the cited citations (none: the
    // report's database).
    CRepCitationSource* m_sourcesCitationSource = nullptr;
    // Ids of the screen-only objects (ids outlive a deleted object's address).
    QSet<int> m_screenOnlyIds;
    // The frames of section and body headings, drawn by their headings.
    std::vector<std::unique_ptr<CDrawObj>> m_headingFrames;

    // --- Pagination, page drawing and saving ------------------------------------
    // Lays the page objects out page by page on the context: one page record
    // per page, blocks split over pages, pictures that do not fit held back
    // behind the text that follows them, headers and footers, the report
    // note and the contents. Always completes; returns 1.
    int Paginate(CMyDC& dc);
    // Draws one page (1-based) for a window or a printer: headers and
    // footers with their lines, the objects whose pages hold it, the page
    // record's footnotes and note. The clip (page units) may be null.
    void DrawPage(CMyDC& dc, QObject* view, int page, const PageRect* clip);
    // Lays the contents placeholder out again over its pages.
    void LayoutContentsBox(CMyDC& dc, CDrawObj* block);
    // The save command: the name and type rules, the prompt, the save; a
    // save that fails removes what it wrote. False when cancelled or failed.
    bool DoSave(const QString& path, bool replace);
    // The name a save suggests: the path's, else the title cut at the first
    // of # % ; " / \ : and trimmed, with the extension.
    static QString SuggestedSaveName(const QString& pathName, const QString& title, const QString& extension);
    int PageRecordCount() const { return int(m_pageRecords.size()); }
    // The blocks the last generated report's pagination took measured from
    // the measuring it started as the body was written.
    int BoxesMeasuredWhileWritten() const { return m_nBoxesMeasuredWhileWritten; }
    CRepPage* PageRecord(int page) const;
    bool IsPaginated() const { return m_bPaginated; }
    // Web pages are cut where the report starts an output page, never where
    // paper would end: a web report of text blocks alone is never laid out
    // on paper. Pagination still runs for one whose pages it shapes: the
    // index shows printed page numbers, pictures that do not fit are moved
    // behind the text after them, table rows split over pages.
    bool NeedsPaginationForOutput() const;
    // What pagination and drawing read of the report.
    // (The block gap, the headers-and-footers switch and the report note
    // are the generation's: m_blockGap, m_headersFootersOn, m_reportNote.)
    bool m_bRepaginate = false, m_bReposition = false;
    int m_nReportNotePlace = 0;    // 2: the report note on pages 1 and 2
    CDrawObj* m_pContentsBlock = nullptr;
    CDrawObj* m_pIndexBlock = nullptr;
    // Hooks of the title page, contents and index writers.
    std::function<void(CMyDC& dc, CRepPage& page)> m_layoutTitlePage;
    std::function<void(CMyDC& dc, CRepPage& page)> m_drawTitlePage;
    std::function<void()> m_buildIndex;
    std::function<void()> m_buildContents;
    // The save prompt (title text id, suggested path, file filters with the
    // chosen one first); an empty answer cancels. The last report type
    // preference and the recent-file list.
    std::function<QString(int titleId, const QString& suggested, const QStringList& filters)> m_savePrompt;
    QString m_lastReportType = QStringLiteral("trt");
    std::function<void(const QString& path)> m_addRecentFile;
    // Writes the file once the name is chosen (a window saves through its
    // document); none: OnSaveDocument.
    std::function<bool(const QString& path)> m_saveWriter;
    QString m_pathName;
    // The records of the last run, for the browser's "Report selection"
    // and "Individuals of the last report": the people the report was
    // about (a list report: every record it went through) and the people
    // given an entry (a list report: the records it kept), of one kind.
    struct RunRecordLists
    {
        QList<int> selection;
        QList<int> written;
        int recordKind = 0;
        // Appends id to the list unless it holds it already. A run of many
        // thousands of people asks for each: the ids are looked up in a set
        // that takes in whatever was appended to the list since.
        static void AppendOnce(QList<int>& list, QSet<int>& seen, qsizetype& seenCount, int id)
        {
            for (; seenCount < list.size(); ++seenCount)
                seen.insert(list.at(seenCount));
            if (seen.contains(id))
                return;
            list.append(id);
            seen.insert(id);
            ++seenCount;
        }
        void AppendSelected(int id) { AppendOnce(selection, selectionSeen, selectionSeenCount, id); }
        void AppendWritten(int id) { AppendOnce(written, writtenSeen, writtenSeenCount, id); }
        QSet<int> selectionSeen, writtenSeen;
        qsizetype selectionSeenCount = 0, writtenSeenCount = 0;
    };
    RunRecordLists m_runRecords;
    // The options' title expanded for a key person as words (the window's
    // caption, the name a save proposes, each web page's title, which
    // escapes it itself).
    QString TitleAsWords(int keyIndividual);

private:
    // Pages laid out, written and freed before the first page record kept.
    int m_nPageRecordBase = 0;
    // Whether the last pagination pass ended with every object placed and
    // nothing (footnotes, held pictures) carried to a further page.
    bool m_bPaginationEndedClean = true;
    // The measurer a pagination pass walks with when it is lent one (pages
    // laid out run by run); else the pass makes its own.
    CRichBoxMeasurer* m_pLentMeasurer = nullptr;
    // The output file's writer state at its start, an object written with
    // the page break or section start it brings, and text written in the
    // form of an output format.
    void BeginOutputFile();
    void WriteOutputObject(CLayoutArchive& archive, CDrawObj& object, bool& first);
    static void WriteOutputText(CLayoutArchive& archive, const RepFormat& output, const QString& text);
    // Pagination's own settings before a pass and after it.
    void BeginPaginating();
    void EndPaginating();
    void ResetPagination();
    void LayOutHeadersFooters(CRepPage& record, ReportPageSettings& settings, bool draw, CMyDC* dc);
    int BlockGapAfter(int flow) const;
    void RecalcPagedPositions();
    std::vector<std::unique_ptr<CRepPage>> m_pageRecords;
    // The header and footer parts of the pages, measured place by place.
    std::unique_ptr<CPagePartHeights> m_partHeights;
    // The measurer the body handed its blocks to as it wrote them: the
    // first pagination after the body walks with it.
    std::unique_ptr<CRichBoxMeasurer> m_writtenMeasurer;
    int m_nBoxesMeasuredWhileWritten = 0;
    std::map<std::pair<const CDrawObj*, int>, int> m_drawFlows;
    bool m_bPaginating = false, m_bPaginated = false, m_bIndexBuilt = false;
    bool m_bPrinterContext = false;
    const PageRect* m_pDrawClip = nullptr;
public:
    // --- End of pagination, page drawing and saving ------------------------------

    // --- Layout residues: floating pictures, endnotes, contents room -------------
    // Gives each floating picture the first block after it on its page: the
    // paragraph its RTF frame is placed from.
    void AnchorFloatingPictures();
    // Places the person's own pictures of a narrative entry before the
    // entry's text, where the first media setting asks for them (beside the
    // text, between the texts or in a row).
    void PlaceEntryPictures(CRepIndividual& entry);
    // The pictures of the current section's own places: before its entries
    // (collecting the entries' own pictures for them first) the full-page
    // pictures, then the row of the section's start; after the entries the
    // gallery, then the pictures of the other section places found only
    // while the entries were written. Each is placed once.
    void PlaceSectionPicturesBefore(const QList<CRepIndividual*>& entries);
    void PlaceSectionPicturesAfter();
    // --- Pictures of family sheets and list rows ----------------------------------
    // The run's media collector and placer, made on first use (none without
    // a database): pictures shown once stay shown once across entries.
    CRepMediaPlacer* EntryMediaPlacer();
    CRepMediaCollector* EntryMediaCollector();
private:
    // The media collected for the entries of a run and the pictures made of
    // them (shared: the types are complete only where they are made).
    std::shared_ptr<CRepMediaCollector> m_entryMediaCollector;
    std::shared_ptr<CRepMediaPlacer> m_entryMediaPlacer;
    // The current section's first placement, and the first one after those
    // placed before its entries (-1: the section places none).
    int m_sectionPicturesFrom = -1;
    int m_sectionPicturesPlaced = -1;
    // Where the contents block ended after a pagination: its page count and
    // the bottom of its last piece.
    struct ContentsRoom {
        int pages = 1;
        int bottom = 0;
    };
    // Rounds of pagination the contents may ask for before their pages stay.
    static constexpr int kContentsRounds = 4;
    void PaginatePass(CMyDC& dc);
    void SetUpFlowPage(CFlowPage& flow) const;
    ContentsRoom ContentsRoomOf(const CDrawObj* block) const;
    bool ContentsMoved(const ContentsRoom& before) const;
public:
    // --- End of layout residues ---------------------------------------------------

    // --- Report notes through the pages (hrep92) ------------------------------------
    // Numbers the notes of the report's blocks and tables in reading order
    // through the running footnote number: each block's or table's first
    // note follows the last note before it. Tables with notes (everyTable:
    // all tables) gather their notes, which completes their rows. Screen-only
    // objects (gathered notes, built contents) take no numbers. The same
    // numbers every call. The first number is firstNumber (the objects
    // before them written already); the number after the last note is left
    // in m_nRunningFootnote.
    void NumberNotesThroughReport(bool everyTable = false, int firstNumber = 1);
    // --- End of report notes through the pages ----------------------------------------

    // --- Members ------------------------------------------------------------------
    int m_marginLeft = 0, m_marginTop = 0, m_marginRight = 0, m_marginBottom = 0;
    int m_gutter = 0, m_mirrorMargins = 0;
    int m_pictureLeft = 0, m_pictureRight = 0;
    int m_reserved1 = 25, m_reserved2 = 25;
    int m_keyIndividual = 0;
    QStringList m_pageNames;
    QStringList m_styleOpen, m_styleClose;
    QList<qint32> m_citedCitations;
    QList<quint32> m_colours;
    QString m_webPrefix, m_webFolder;
    // Web output: the program's earlier pages in the folder that the new
    // site replaces (removed only after it is written whole), and the pages
    // the last save wrote.
    RepWebSettings::ReplacePlan m_webEarlier;
    QStringList m_webWrittenPages;
    QString m_noteOpen, m_noteClose;
    QString m_noteSepOpen, m_noteSepClose;
    std::function<QString(const QString& ids, bool insideNote)> m_citationGroupNotes;
    int m_flowY = 0;
    std::array<int, 4> m_reportMargins{};
    int m_pageNumber = 1;
    QString m_pendingBreak, m_text, m_textStart;
    QString m_title;
    QString m_fontTable, m_colourTable, m_stylesheet;
    int m_reportGutter = 0, m_reportMirror = 0, m_reportPictureLeft = 0, m_reportPictureRight = 0;
    int m_currentStyle = -1, m_fontRunStyle = 0, m_currentAlignment = -1;
    int m_pageIndex = 0;
    int m_flowX = 0, m_textWidth = 0, m_flowHeight = 0, m_pictureWidth = 0;
    int m_nextFont = 0;
    int m_newPagePending = 0;
    int m_hasContent = 0;
    int m_fromRtfFile = 0;
    // Set while a person's further events are told: the next non-empty
    // sentence begins with two line breaks (TakePendingParagraphEnd).
    int m_pendingParagraphEnd = 0;
    // Set while the note section writes its notes as plain text.
    bool m_plainNotes = false;
    QStringList m_suretyLabels;
    CRepSection* m_currentSection = nullptr;
    // Title page and section objects the file refers to, in file order.
    std::array<CDrawObj*, 14> m_objectRefs{};
    // Writer state the section starts read: a paragraph is open; the last
    // thing written was body text; the last thing written was a section start.
    bool m_paragraphOpen = false;
    bool m_bodyTextLast = false;
    bool m_sectionStartLast = false;
    // HTML: the open style and centring were closed at the end of the last
    // flushed box, so the next switch must not close them again.
    // Values the body generators keep in the report file; carried unchanged.
    struct GeneratorValues {
        int pageWord = 0;
        QByteArray printPaging = QByteArray(8, '\0');
        std::array<int, 5> words25{};
        std::array<int, 4> perPage{};
        std::array<int, 2> setup{};
        QStringList strings35 = QStringList(5, QString());
        std::array<int, 3> trees{};
        std::array<int, 2> words38{};
        std::array<int, 7> words39{};
        QByteArray pedigree = QByteArray(256 + 256 + 28, '\0');
        std::array<int, 2> words41{};
        std::array<CLogFontEx, 5> fonts;
        QList<qint32> list43;
        int word44 = 0;
        QStringList calendarCells;
        QStringList mediaFlagNames, strings47;
        QList<qint32> generationCounters;
        std::array<int, 3> words49{};
        std::array<int, 11> optionSwitches{};
    } m_generator;
    // The data items whose citation marks a list cell already wrote: group
    // + record id x 8, kept for the whole report.
    std::set<qint64> m_listCitedItems;
    bool m_styleClosedInBox = false;
    bool m_centreClosedInBox = false;

private:
    void AddStyle(int style, int fontNumber, const QString& name, const CLogFontEx* font);
    void AddFontEntry(int font);
    // Ends a centring the open box started (where alignment is an element):
    // the closing text, remembered so that the next switch does not close
    // it again.
    QString CloseOpenCentring();
    QString ContentsTab() const;
    QString ListTabs() const;
    int Twips(int units) const { return units * 1440 / kUnitsPerInch; }
    void PutPageObjectsInPageOrder();
    bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
    // The pages of a set are handed to produce's sink in order, as they are
    // made: they are finished (a page's finish, when it has one) and
    // written on other threads while the later ones are still being made.
    using PageSetSink = std::function<void(const QString& path, QByteArray bytes, WebPageFinish finish)>;
    bool WritePageSetAtomically(const std::function<void(const PageSetSink&)>& produce);
    QString HeaderPart(int style, const QString& text, const CRepSection* section);
    // The header and footer parts of the sections made so far, each text and
    // each list of cells kept once: the sections of a report of thousands of
    // people share the parts that read alike (the page number, a footer
    // without a name).
    QSet<QString> m_headerPartTexts;
    // A list is found by its cells' kept texts: once each cell is the one
    // kept text of its characters, the same texts are the same characters.
    struct HeaderCellsKey {
        std::array<const QChar*, 3> data{};
        std::array<qsizetype, 3> size{};
        bool operator==(const HeaderCellsKey&) const = default;
    };
    friend size_t qHash(const HeaderCellsKey& key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.data[0], key.data[1], key.data[2], key.size[0], key.size[1], key.size[2]);
    }
    QHash<HeaderCellsKey, QStringList> m_headerPartLists;
    QString KeptHeaderText(QString part);
    QStringList KeptHeaderList(QStringList parts);
    // What every section of a run shares in its headers and footers. A text
    // that names neither the section's person nor its number makes the
    // same part in every section, and a list of cells made of such parts
    // alone (no print date: the day may turn during a run) is the same
    // list: each is made and kept once a run. The sources are the odd
    // header, the even header, the footer and the page number; the lists
    // those of the section (odd and even header, odd and even footer).
    enum { kHeaderSourceOdd, kHeaderSourceEven, kHeaderSourceFooter, kHeaderSourcePage, kHeaderSources };
    struct SameHeaderParts {
        bool planned = false;
        std::array<bool, kHeaderSources> alike{};
        std::array<std::optional<QString>, kHeaderSources> parts;
        std::array<bool, 4> listAlike{};
        std::array<std::optional<QStringList>, 4> lists;
    };
    SameHeaderParts m_sameHeaderParts;
    void PlanSameHeaderParts();
    // Whether a section's header text reads differently from section to
    // section.
    bool SectionHeaderTextVaries(const QString& text);
    // The parts of a typed header text kept for the run.
    struct HeaderTextBeforeKeyParts;
    HeaderTextBeforeKeyParts& HeaderTextPartsOf(const QString& text);
    // A header text with the options' tokens filled in and escaped for the
    // format: the same for every section of a run, whoever it names. The
    // second form is the one for a section with nobody to name.
    struct HeaderTextBeforeKeyParts {
        QString typed;
        bool hasKey = false;
        std::optional<QString> before[2];
    };
    QHash<QString, HeaderTextBeforeKeyParts> m_headerTextsBeforeKey;
    // The text with the report's title in place of [TITLE].
    QString HeaderTextWithTitle(QString text) const;
    // The key person's name from the name source, when the text names one.
    QString HeaderKeyName(bool hasKey, int keyIndividual) const;
    QString HeaderTextBeforeKey(QString text, bool nobodyNamed);
    QString HeaderTextWithKey(QString text, bool hasKey, const QString& keyName, int keyNumber, bool noLineBreaks,
                              int style);
    // The record after the options and page base of a report file.
    void SerializeReportFields(CLayoutArchive& archive, int version);
    bool ReadReport(const QByteArray& bytes);

    std::unique_ptr<CRepOptionsDoc> m_options;
    QString m_error;
};
