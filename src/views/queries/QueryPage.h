// The base of the query window's pages: each page edits a part of the
// query definition's current criteria group (or of the definition itself)
// through its controls, found by the program's control ids.
//
// Guarantees:
// - Load shows the current group's fields; store writes every control back
//   into the group that was shown, so switching groups never loses what was
//   typed (the pages store before they load).
// - A group radio is enabled only while its group is in use.
// - A change the user makes is passed to the view (pageChanged); loading
//   and storing pass nothing.
#pragma once

#include "queries/QuerySet.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <array>

class CQueryDoc;
class CTamrixDoc;
class QComboBox;
class QFormLayout;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CQueryPage : public QWidget
{
    Q_OBJECT

public:
    // The group radios 1757-1760 (groups 1-4).
    static constexpr int kFirstGroupRadio = 1757;

    CQueryPage(int templateId, const QString& caption, QWidget* parent = nullptr);

    int templateId() const { return m_templateId; }
    QString caption() const { return m_caption; }
    // The document the view hands over before the page is first shown; the
    // database gives the lists their entries.
    virtual void SetQueryDoc(CQueryDoc* query, CTamrixDoc* database);
    CQueryDoc* queryDoc() const { return m_query; }
    CTamrixDoc* database() const { return m_database; }

    // Store (true): the controls into the definition; load: the other way.
    // False when a control's value is refused.
    virtual bool TransferData(bool store);
    // The page becomes the shown one, or is left (false: it stays).
    virtual void OnSetActive();
    virtual bool OnKillActive();

    // The control of an id; none when the page has no such control.
    QWidget* control(int id) const { return m_controls.value(id); }
    template <class Widget>
    Widget* control(int id) const
    {
        return qobject_cast<Widget*>(m_controls.value(id));
    }
    // Clicks group radio n (0-3): store, make it current, load.
    virtual void OnGroupRadio(int group);

signals:
    // The user changed the definition (the view enables Save).
    void pageChanged();

protected:
    // The fields of one control: a text member, or a number member with the
    // way the control shows it.
    enum class Kind { Edit, IndexCombo, TextCombo };
    struct Binding
    {
        int id = 0;
        Kind kind = Kind::Edit;
        QString CQuerySet::*text = nullptr;
        int CQuerySet::*number = nullptr;
    };

    // Layout helpers: a labelled control in the page's form, registered by
    // its id and bound to a member.
    QLineEdit* AddEdit(QStringView word, int id, const QString& label, QString CQuerySet::*member);
    QComboBox* AddIndexCombo(
        QStringView word, int id, const QString& label, int CQuerySet::*member, const QStringList& entries);
    QComboBox* AddTextCombo(
        QStringView word, int id, const QString& label, QString CQuerySet::*member, const QStringList& entries);
    // A control the page exchanges itself.
    void AddRow(const QString& label, QWidget* widget);
    void Register(QStringView word, int id, QWidget* widget);
    // A push button at the foot of the page.
    QPushButton* AddButton(QStringView word, int id, const QString& text);
    // The group radios at the top of the page.
    // Named after the page: "eventsGroupRadio1" ...
    void AddGroupRadios(const QString& page);
    void EnableGroupRadios();

    // The group the page shows (loaded from, stored into): a page left
    // showing one group while another page moved to another writes back
    // only what it showed.
    CQuerySet& Group() const;
    int shownGroup() const { return m_shownGroup; }
    // The page's own controls beyond the bindings.
    virtual void LoadExtra() {}
    virtual void StoreExtra() {}
    // Clear command: store, reset, load, tell the view (unless quiet).
    void ClearWith(void (CQuerySet::*reset)(), bool tellView = true);
    // Loading and storing pass no change on.
    bool transferring() const { return m_transferring; }
    void Changed();

    QFormLayout* form() const { return m_form; }

private:
    int m_templateId = 0;
    QString m_caption;
    CQueryDoc* m_query = nullptr;
    CTamrixDoc* m_database = nullptr;
    QHash<int, QWidget*> m_controls;
    QList<Binding> m_bindings;
    std::array<QRadioButton*, 4> m_radios{};
    QFormLayout* m_form = nullptr;
    QGridLayout* m_buttons = nullptr;
    int m_buttonCount = 0;
    bool m_transferring = false;
    int m_shownGroup = 0;
};
