#pragma once

#include <QString>

// What the sentence formatter reads of a report: the report's options (the
// report options document) and the report being generated (the report
// document). The report subsystem implements both; outside a report the
// formatter runs with the defaults below, which are those of a new report.

// The settings of the report options document that sentences depend on.
class SentenceReportOptions
{
public:
    virtual ~SentenceReportOptions() = default;

    virtual int ReportType() const { return 0; }
    virtual int ReportSubType() const { return 0; }
    // Order of [D+L]: 0 and 2 date first, 1 and 3 place first.
    virtual int DatePlaceOrder() const { return 0; }
    // The nine place settings, in order (each adds one place-format bit).
    virtual bool PlaceSetting(int /*index*/) const { return false; }
    virtual bool AbbreviatePlaces() const { return false; }
    virtual bool IncludeExcludedCitations() const { return false; }
    // Positive when citations become notes.
    virtual int CitationNotes() const { return 0; }
    virtual bool IsHtml() const { return false; }
    virtual int BracedTextFilter() const { return 0; }
    // How a name record's name is formatted ([N n]): the name options and
    // the style of the individuals set's name formatter. Outside a report
    // the name is shown as stored, without the user's name preferences, as
    // the person codes show it.
    virtual int NameOptions() const { return 0; }
    virtual int NameStyle() const { return 0x03; }
};

// Record kinds of the report's record-number translation maps.
enum class SentenceRecordKind : int { Individual, IndividualName, Place, PlaceName, Citation, Event };

// What the formatter asks of the report being generated.
class SentenceReportDocument
{
public:
    virtual ~SentenceReportDocument() = default;

    // The place-format word of the report; 0 lets the formatter build it
    // from the report options.
    virtual int PlaceOptions() const { return 0; }
    // Text appended after a place reference (an index entry).
    virtual QString PlaceIndexText(const QString& /*fullPlaceName*/, int /*level*/) { return QString(); }
    // The birth sort date of the report's entry for the individual (made
    // when missing); 0 lets the formatter read the individual's own.
    virtual int GetIndividualBirthDate(int /*individual*/) { return 0; }
    // Whether the report's entry of the individual asks for source tagging.
    virtual bool TagsIndividual(int /*individual*/) { return true; }
    // Whether numbered place codes are tagged in source-tagging mode.
    virtual bool TagsPlaces() { return true; }
    // Records a cited citation.
    virtual void AddCitedCitation(int /*citation*/) {}
    // The translated record number; 0 when the report holds no map for the
    // kind or the number is not in it.
    virtual int TranslateRecordNumber(SentenceRecordKind /*kind*/, int /*number*/) { return 0; }
    // Expands a stored note text that holds codes; options carry the
    // formatter's code-keeping (0x400000), kept-citation (0x100000) and
    // source-tagging (0x200000) modes. The default leaves it as it is.
    virtual QString ExpandMarkupText(const QString& text, int /*options*/) { return text; }
};
