#pragma once

#include "platform/reportkit/ReportTemplate.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace reportdesigner {
class DesignPageView;
}

// The report designer of the report generator: edits one template in place. Pages, bands and objects in
// a tree; the selected page drawn as its layout, where a click selects an object and dragging moves it
// in whole millimetres; a table of the selected element's properties; editors for a memo's text and the
// report script; the report's own settings. Closing repairs names that are not valid identifiers.
class TReportDesigner : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TReportDesigner)

public:
    // What the tree, the page and the property table show.
    struct Selection
    {
        int page = -1;
        int band = -1;   // -1: the page itself, or a loose object of the page
        int object = -1; // -1: the page or the band
        bool operator==(const Selection&) const = default;
    };

    explicit TReportDesigner(reportkit::ReportTemplate& Template, QWidget* parent = nullptr);
    ~TReportDesigner() override;

    reportkit::ReportTemplate& Template() { return m_template; }

    // Folder of "Öffnen…" and "Speichern unter…".
    QString Folder;
    // The file dialogs' answer (empty: cancelled); by default the desktop's file dialog.
    std::function<QString(bool Save, const QString& Folder)> ChooseFile;
    // "Aus Vorlage…": the entries offered and the loader of a chosen one into the template (false: nothing
    // loaded). The button is off without entries.
    QStringList TemplateList;
    std::function<bool(const QString& Entry, reportkit::ReportTemplate& Into)> LoadTemplate;
    // The entry chosen from TemplateList (empty: cancelled); by default a selection box.
    std::function<QString(const QStringList& Entries)> ChooseTemplate;
    // "Vorschau"; by default the template is prepared on its own and shown in a preview window.
    std::function<void(const reportkit::ReportTemplate& Template)> Preview;

    // Shows the designer modally; tests work in it instead (SetRunner) and close it.
    int Run();
    static void SetRunner(std::function<void(TReportDesigner& Designer)> Runner);

    // --- the operations behind the buttons
    void AddPage();
    void AddBand();
    void AddObject(reportkit::ObjectKind Kind);
    void DeleteSelected();
    void DuplicateSelected();
    void OpenFile();
    void SaveFileAs();
    void LoadFromTemplateList();
    void ShowPreview();
    // "Schließen": names repaired, dialog accepted.
    void CloseDesigner();

    void Select(const Selection& Sel);
    Selection Selected() const { return m_sel; }
    reportkit::ReportObject* SelectedObject();
    // Where an object lies on its page, in millimetres from the page's top left corner.
    QRectF ObjectRect(const Selection& Sel) const;

    // --- widgets
    QTreeWidget* Tree() const { return m_tree; }
    reportdesigner::DesignPageView* PageView() const { return m_view; }
    QTableWidget* Properties() const { return m_properties; }
    QPlainTextEdit* MemoText() const { return m_memoText; }
    QPlainTextEdit* ScriptText() const { return m_scriptText; }
    QTabWidget* Tabs() const { return m_tabs; }
    QLineEdit* EDName() const { return m_edName; }
    QPlainTextEdit* MemoDescription() const { return m_description; }
    QLineEdit* EDPassword() const { return m_edPassword; }
    QCheckBox* CBPasswordProtected() const { return m_cbProtected; }
    QComboBox* CBDoublePass() const { return m_cbDoublePass; }
    QTableWidget* Variables() const { return m_variables; }
    QPushButton* Button(const QString& Name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class reportdesigner::DesignPageView;
    struct Property
    {
        QString label;
        std::function<QString()> get;
        std::function<void(const QString&)> set; // empty: read-only
    };
    void rebuildTree();
    void fillProperties();
    void propertyEdited(int row, int column);
    void loadSettings();
    void variablesEdited();
    void templateReplaced();
    void objectMoved();
    QList<Property> propertiesOf(const Selection& Sel);
    reportkit::Page* selectedPage();
    reportkit::Band* selectedBand();
    QPushButton* addButton(const QString& Name, const QString& Text, const QString& Hint);
    void showError(const QString& Text);

    reportkit::ReportTemplate& m_template;
    Selection m_sel;
    QList<Property> m_shown;
    bool m_filling = false;

    QTreeWidget* m_tree;
    reportdesigner::DesignPageView* m_view;
    QTabWidget* m_tabs;
    QTableWidget* m_properties;
    QPlainTextEdit* m_memoText;
    QPlainTextEdit* m_scriptText;
    QLineEdit* m_edName;
    QPlainTextEdit* m_description;
    QLineEdit* m_edPassword;
    QCheckBox* m_cbProtected;
    QComboBox* m_cbDoublePass;
    QTableWidget* m_variables;
    QList<QPushButton*> m_buttons;
};

namespace reportdesigner {

// The selected page as its layout: bands stacked from the top margin with their names, objects drawn by
// the kit's renderer with their template texts.
class DesignPageView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(DesignPageView)

public:
    explicit DesignPageView(TReportDesigner* designer);
    // Screen pixels per millimetre.
    static constexpr double Scale = 3.0;
    QPoint toWidget(const QPointF& mm) const;
    QSize sizeHint() const override;
    // Top of each band of a page, in millimetres.
    static std::vector<double> BandTops(const reportkit::Page& page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TReportDesigner* m_designer;
    bool m_dragging = false;
    QPointF m_pressMm;
    double m_startX = 0, m_startY = 0;
};

} // namespace reportdesigner
