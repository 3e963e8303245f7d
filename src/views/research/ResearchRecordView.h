// What the research record views share: their table opened on its primary
// key, the header boxes that go to a typed number or name, the last record
// shown kept per view kind and shown again when the view opens, every page
// in the data exchange, the clear-marks and browse-list commands, and the
// seam through which tests run the pickers.
#pragma once

#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"

#include <initializer_list>
#include <memory>

class CResearchRecordView : public CMyDaoRecordView
{
    Q_OBJECT

public:
    CResearchRecordView(CTamrixDoc& document, int viewKind, std::unique_ptr<CIDNameSet> table, QWidget* parent);
    ~CResearchRecordView() override;

    // Makes the frame open views of the class for the kind.
    template <typename View>
    static void RegisterViewOf(int viewKind)
    {
        CFrameHost::RegisterViewFactory(viewKind, [](QObject* document, int) -> QWidget* {
            auto* database = qobject_cast<CTamrixDoc*>(document);
            if (!database || !DatabaseOpen(database))
                return nullptr;
            auto* view = new View(*database);
            view->OnInitialUpdate();
            return view;
        });
    }

    CIDNameSet* OnGetRecordset() override;
    void OnInitialUpdate() override;
    bool ShowRecord() override;
    bool TransferData(bool save) override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;

    // The header boxes: a typed number goes to that record (589 when there
    // is none); a typed name to the record the view's lookup finds.
    bool GoToTypedNumber(const QString& text);
    virtual bool GoToTypedName(const QString& text) = 0;
    // The tail of a name look-up: none found is reported (590) with the
    // header restored; the shown record stays; another is gone to.
    bool GoToFoundRecord(int id, const QString& typed);
    // Runs the picker of the view's kind over the browse list.
    virtual int EditBrowseListWithPicker() = 0;

    // The picker runner (DoModal unless a test gives its own).
    void SetPickerRunner(PickerRunner run) { m_runPicker = std::move(run); }
    const PickerRunner& pickerRunner() const { return m_runPicker; }

protected:
    void AddPages(std::initializer_list<CMyPage*> pages);
    // Puts the table on the record (or its first row) after the rows changed
    // under it; false when the record is not there.
    bool SeekRecord(int id);
    CIDNameSet* table() const { return m_table.get(); }

private:
    static bool DatabaseOpen(CTamrixDoc* document);

    std::unique_ptr<CIDNameSet> m_table;
    PickerRunner m_runPicker;
};
