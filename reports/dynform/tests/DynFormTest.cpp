// The dynamic forms: which control each dialog control becomes, and a template page built on a host
// window with its script as the code of its controls.
#include "components/controls/ZPDBText.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/BuildPaths.h"
#include "platform/reportkit/ReportTemplate.h"
#include "reports/dynform/DynFormClasses.h"
#include "reports/dynform/TDMDynForm.h"
#include "reports/dynform/tests/DynFormTestHost.h"
#include "reports/engine/TDMFastScript.h"
#include "reports/engines/TDMREPEngine4.h"
#include "shell/windows/FormBasis.h"
#include "shell/windows/TFODataHint.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <memory>

using reportkit::DialogControl;

namespace {

// Builds a dialog control in memory. An empty description or date kind is left out altogether, so
// the code under test sees a missing property and not one with an empty value.
DialogControl dialogControl(const char* kind, const char* name, const char* description = "",
                            QStringList items = {}, const char* dateKind = "")
{
    DialogControl c;
    c.className = s(kind);
    c.name = s(name);
    if (*description) c.properties.insert(s("Description"), s(description));
    if (*dateKind) c.properties.insert(s("Kind"), s(dateKind));
    c.items = std::move(items);
    return c;
}

// The page most tests load: a label, a bound edit, a bound check box, a control that cannot be
// created and a panel with a button inside. The edit and the button name the same click procedure,
// so the recorded control name tells which of them fired.
reportkit::ReportTemplate dialogTemplate(const char* script)
{
    reportkit::ReportTemplate t;
    t.name = s("Anlagenmaske");
    t.script = s(script);
    reportkit::Page page;
    page.kind = reportkit::PageKind::Dialog;
    page.name = s("Heizung");
    page.caption = s("Heizung");
    DialogControl label = dialogControl("label", "SFTitel");
    label.properties.insert(s("Caption"), s("Bezeichnung:"));
    label.x = 8, label.y = 12, label.width = 90, label.height = 17;
    // The blanks around the semicolons are part of the test: the data field has to come out as
    // NAME and the colour has to be found despite them.
    DialogControl edit = dialogControl("edit", "DBEdName", "DataSource:=[SRObjekt]; DataField:='NAME' ;Color:=clInfoBk");
    edit.x = 100, edit.y = 8, edit.width = 200, edit.height = 23;
    edit.events.insert(s("OnClick"), s("EdNameClick"));
    DialogControl check = dialogControl("checkbox", "DBChkGeprueft", "DataSource:=[SRObjekt];DataField:='GEPRUEFT'");
    check.properties.insert(s("Caption"), s("Geprüft"));
    check.x = 100, check.y = 40, check.width = 120, check.height = 21;
    // An edit with the DBLink prefix maps to TZPDBLinkEdit, a class CreateDynFormControl returns
    // null for, so this control must leave no widget behind.
    DialogControl skipped = dialogControl("edit", "DBLinkNirgends");
    DialogControl panel = dialogControl("panel", "GBRahmen");
    panel.properties.insert(s("Caption"), s("Brenner"));
    panel.x = 8, panel.y = 70, panel.width = 300, panel.height = 80;
    DialogControl inner = dialogControl("button", "BtnPruefen");
    inner.properties.insert(s("Caption"), s("Prüfen"));
    inner.x = 10, inner.y = 24, inner.width = 90, inner.height = 25;
    inner.events.insert(s("OnClick"), s("EdNameClick"));
    // The button has to be in the panel before the page's list is filled below, because that list
    // takes a copy of the panel.
    panel.children.push_back(inner);
    page.controls = {label, edit, check, skipped, panel};
    t.pages.push_back(page);
    return t;
}

const char* const kFormScript = R"(
procedure AfterCreation;
begin
  Merke('AfterCreation');
end;
procedure EdNameClick(Name: String);
begin
  Merke(Name);
end;
begin
end.
)";

// Loads the sample page with a given script onto a fresh host. The host is the module's owner, so
// only the engine is deleted here; the destructor body does that before the host member is
// destroyed.
struct LoadedForm
{
    explicit LoadedForm(const char* script, bool withMerger = true)
        : engine(TDMREPEngineBasis::Create<TDMREPEngine4>(nullptr)), host(s("Kessel Süd"))
    {
        module = new TDMDynForm(&host);
        // With form set, the host's GetTemplateReceiver returns this module and does not make
        // another by class name.
        host.form = module;
        // The merger has to be in place before LoadForm; without it no page container is asked for
        // and no control is made.
        if (withMerger) module->SetScriptMerger(engine);
        QBuffer buffer;
        // QBuffer accepts setData only while it is closed, so the data goes in before open.
        buffer.setData(dialogTemplate(script).toXml());
        buffer.open(QIODevice::ReadOnly);
        module->LoadForm(buffer, &host);
    }
    ~LoadedForm() { delete engine; }
    template <class T> T* control(const char* name) { return host.findChild<T*>(s(name)); }

    TDMREPEngine4* engine;
    DynFormTestHost host;
    TDMDynForm* module = nullptr;
};

} // namespace

// One row of the mapping table: the inputs that choose a class, the class name expected, and
// whether CreateDynFormControl can make it.
struct ClassCase
{
    const char* kind;
    const char* name;
    const char* description;
    QStringList items;
    const char* dateKind;
    const char* expected;
    bool creatable;
};

TEST(DynFormClasses, DialogControlsBecomeTheirClasses)
{
    const QStringList items{s("Öl"), s("Gas")};
    // The class depends on the kind, the name's prefix, the description, the items and the date
    // kind together. A combobox DBTyp with items becomes TZPDBComboBox, but with EingabeKennung in
    // its description as well it becomes TZPDBEingabeCombo, so the description outweighs the
    // items.
    const ClassCase cases[] = {
        // the edge cases
        {"combobox", "DBArt", "DataSource:=[SRObjekt];KeyField:='ID'", {}, "", "TZPDBLookupEingabeCombo", true},
        {"label", "SFTitel", "", {}, "", "TLabel", true},
        {"edit", "DBLinkName", "", {}, "", "TZPDBLinkEdit", false},
        {"checkbox", "DBGeprueft", "", {}, "", "TZPDBCheckBox", true},
        // each kind of dialog control
        {"label", "DBLinkKunde", "", {}, "", "TZPDBLinkText", true},
        {"label", "DBName", "", {}, "", "TZPDBText", true},
        {"label", "Titel", "", {}, "", "TLabel", true},
        {"button", "DBKnopf", "", {}, "", "TButton", true},
        {"bitbtn", "Ok", "", {}, "", "TBitBtn", true},
        {"speedbutton", "Sb", "", {}, "", "TSpeedButton", true},
        {"panel", "GBRahmen", "", {}, "", "TGroupBox", true},
        {"panel", "PaRahmen", "", {}, "", "TPanel", true},
        {"bevel", "Linie", "", {}, "", "TBevel", true},
        {"groupbox", "Gruppe", "", {}, "", "TGroupBox", true},
        {"maskedit", "Maske", "", {}, "", "TMaskEdit", true},
        {"image", "Bild", "", {}, "", "TImage", true},
        {"listbox", "Liste", "", {}, "", "TListBox", true},
        {"listbox", "DBListe", "", {}, "", "TDBListBox", true},
        {"listbox", "SFListe", "", {}, "", "TSFListBox", false},
        {"checklistbox", "Haken", "", {}, "", "TCheckListBox", true},
        {"checklistbox", "SFHaken", "", {}, "", "TZPSFCheckListBox", true},
        {"edit", "Eingabe", "", {}, "", "TZPEdit", true},
        {"edit", "SFEingabe", "", {}, "", "TZPSFEdit", true},
        {"combobox", "DBTyp", "EingabeKennung:='BRENNSTOFF'", items, "", "TZPDBEingabeCombo", true},
        {"combobox", "SFTyp", "EingabeID:=3", {}, "", "TZPSFEingabeCombo", true},
        {"combobox", "DBTyp", "", items, "", "TZPDBComboBox", true},
        {"combobox", "Typ", "LookupField:='NAME'", {}, "", "TZPLookupEdit", true},
        {"combobox", "DBTyp", "BinaryFilter:=4", {}, "", "TZPDBEingabeCombo", true},
        {"radiobutton", "SFWahl", "", {}, "", "TZPSFRadioButton", true},
        {"checkbox", "Haken", "", {}, "", "TZPCheckBox", true},
        {"memo", "DBNotiz", "", {}, "", "TZPDBMemo", true},
        {"dateedit", "DBDatum", "", {}, "", "TZPDBDateEdit", true},
        {"dateedit", "SFZeit", "", {}, "time", "TZPSFTimeComboBox", true},
        {"TZPDBFloatEdit", "Betrag", "", {}, "", "TZPDBFloatEdit", false},
        {"TPCheck", "Wahl", "", {}, "", "TPCheck", true},
        {"TZPLookupDatumEdit", "Tag", "", {}, "", "TZPLookupDatumEdit", true},
    };
    for (const ClassCase& c : cases) {
        // The trace puts the row's kind, name and description into the failure message, as the
        // expectations in this loop share the same lines.
        SCOPED_TRACE(std::string(c.kind) + " " + c.name + " " + c.description);
        const QString cls = DynFormClassName(dialogControl(c.kind, c.name, c.description, c.items, c.dateKind));
        EXPECT_EQ(cls, s(c.expected));
        QWidget parent;
        QWidget* made = CreateDynFormControl(cls, &parent);
        EXPECT_EQ(made != nullptr, c.creatable);
        // Only names starting with TZP are compared with the widget's meta-object. Others may
        // stand for a plain Qt class, as TLabel does for QLabel.
        if (made && cls.startsWith(QLatin1String("TZP"))) EXPECT_TRUE(made->inherits(cls.toLatin1().constData()));
    }
}

// Of the classes checked here, those bound to a field or string field give the data hint, while
// TZPEdit and the plain lookup edit do not. Labels and images offer no events, and a button has no
// double click.
TEST(DynFormClasses, EventFamiliesAndDataHint)
{
    EXPECT_TRUE(DynFormEventFamily(s("TZPDBEdit")).dataHint);
    EXPECT_FALSE(DynFormEventFamily(s("TZPEdit")).dataHint);
    EXPECT_TRUE(DynFormEventFamily(s("TZPEdit")).events.contains(s("OnChange")));
    EXPECT_FALSE(DynFormEventFamily(s("TButton")).events.contains(s("OnDblClick")));
    EXPECT_FALSE(DynFormEventFamily(s("TZPLookupEdit")).dataHint);
    EXPECT_TRUE(DynFormEventFamily(s("TZPLookupDatumEdit")).events.contains(s("OnExit")));
    EXPECT_TRUE(DynFormEventFamily(s("TZPSFLookupEingabeCombo")).dataHint);
    EXPECT_TRUE(DynFormEventFamily(s("TLabel")).events.isEmpty());
    EXPECT_TRUE(DynFormEventFamily(s("TImage")).events.isEmpty());
}

TEST(DynFormClasses, DescriptionValues)
{
    DynFormTestHost host(s("Kessel Süd"));
    TZPDBEdit edit;
    EXPECT_TRUE(ApplyDynFormDescriptionItem(&edit, s("ReadOnly"), s(" True"), &host));
    EXPECT_TRUE(edit.ReadOnly());
    // The value runs from the first quote to the next one, not to the last: from 'NAME' und mehr'
    // only NAME is kept.
    EXPECT_TRUE(ApplyDynFormDescriptionItem(&edit, s("DataField"), s(" 'NAME' und mehr'"), &host));
    EXPECT_EQ(edit.DataField(), s("NAME"));
    EXPECT_TRUE(ApplyDynFormDescriptionItem(&edit, s("Color"), s("clRed"), &host));
    EXPECT_EQ(edit.Color(), QColor(255, 0, 0));
    EXPECT_FALSE(ApplyDynFormDescriptionItem(&edit, s("Gibtsnicht"), s("1"), &host));
    // The host does know SRObjekt, so the refusal comes from the control: a TZPDBEdit has no
    // lookup source to set.
    EXPECT_FALSE(ApplyDynFormDescriptionItem(&edit, s("LookupSource"), s("[SRObjekt]"), &host));
    // A plain number is read with red in the lowest byte, so 255 is pure red and not blue. clNone
    // and unknown names both give an invalid colour.
    EXPECT_EQ(DynFormColor(s("255")), QColor(255, 0, 0));
    EXPECT_FALSE(DynFormColor(s("clNone")).isValid());
    EXPECT_FALSE(DynFormColor(s("keineFarbe")).isValid());
    // A part without := is dropped, and the unclosed quote does not cost the last item: A and B
    // remain out of three parts.
    const auto items = SplitDynFormDescription(s("A:=1;ohne;B:= 'x;"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].first, s("B"));
}

// Follows one load from the page container to the clicks: bindings, geometry, parents, event lines
// and creation order first, then real mouse clicks that run the script.
TEST(DynForm, TemplatePageBecomesLiveControls)
{
    LoadedForm f(kFormScript);
    EXPECT_EQ(f.host.pagesAsked, QStringList{s("Heizung")});
    EXPECT_EQ(f.host.tabs->tabText(0), s("Heizung"));
    ASSERT_TRUE(f.module->Script()->IsCompiled()) << f.module->Script()->LastCompileError().message.toStdString();
    // "AfterCreation" ran once
    EXPECT_EQ(f.host.recorded, QStringList{s("AfterCreation")});

    auto* edit = f.control<TZPDBEdit>("DBEdName");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->DataSource(), &f.host.source);
    EXPECT_EQ(edit->DataField(), s("NAME"));
    // This is the clInfoBk named in the edit's description.
    EXPECT_EQ(edit->Color(), QColor(255, 255, 225));
    EXPECT_EQ(edit->geometry(), QRect(100, 8, 200, 21)); // 2 less for the ZP classes
    EXPECT_EQ(edit->text(), s("Kessel Süd"));

    auto* label = f.control<QLabel>("SFTitel");
    ASSERT_TRUE(label);
    // The cast above would also accept a subclass; comparing the class name makes sure that the
    // label is a plain QLabel, not a data-aware one.
    EXPECT_EQ(label->metaObject()->className(), QByteArray("QLabel"));
    EXPECT_EQ(label->text(), s("Bezeichnung:"));
    EXPECT_EQ(label->height(), 17);

    auto* check = f.control<TZPDBCheckBox>("DBChkGeprueft");
    ASSERT_TRUE(check);
    // The template gives no checked or unchecked values, so J and N are defaults. The host's
    // record holds J in GEPRUEFT, which is why the box is ticked.
    EXPECT_EQ(check->ValueChecked(), s("J"));
    EXPECT_EQ(check->ValueUnchecked(), s("N"));
    EXPECT_TRUE(check->isChecked());

    EXPECT_FALSE(f.host.findChild<QWidget*>(s("DBLinkNirgends")));
    auto* button = f.control<QAbstractButton>("BtnPruefen");
    ASSERT_TRUE(button);
    // A nested control is created inside its panel's widget, not directly on the tab sheet.
    EXPECT_EQ(button->parentWidget()->objectName(), s("GBRahmen"));

    EXPECT_EQ(f.module->Events(),
              (QStringList{s("DBEdName_OnClick=EdNameClick"), s("BtnPruefen_OnClick=EdNameClick")}));
    // page container first, then the controls in creation order
    QStringList names;
    for (QWidget* w : f.module->Controls())
        names << w->objectName();
    // DBLinkNirgends has no place in the list, and the panel's button follows its panel.
    EXPECT_EQ(names, (QStringList{s("Heizung"), s("SFTitel"), s("DBEdName"), s("DBChkGeprueft"), s("GBRahmen"),
                                  s("BtnPruefen")}));

    f.host.show();
    // The window has to be on screen before the simulated clicks, otherwise they may not reach the
    // controls.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.host));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(f.host.recorded, (QStringList{s("AfterCreation"), s("DBEdName"), s("BtnPruefen")}));
    // An unknown name is no error for the caller: the call just returns an invalid QVariant.
    EXPECT_EQ(f.host.form->CallFunction(s("Gibtsnicht"), QVariant()), QVariant());

    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // The picture goes below the build directory under a fixed name, so a new run replaces the old
    // one.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(f.host.grab().save(folder + QStringLiteral("/dynamische-seite.png")));
}

// Without a merger LoadForm does not get as far as asking the host for a page, so the window stays
// empty.
TEST(DynForm, WithoutMergerNoControlIsMade)
{
    LoadedForm f(kFormScript, false);
    EXPECT_TRUE(f.host.pagesAsked.isEmpty());
    EXPECT_TRUE(f.module->Controls().isEmpty());
    EXPECT_FALSE(f.host.findChild<TZPDBEdit*>());
}

TEST(DynForm, ScriptThatDoesNotCompileLeavesControlsWithoutBehaviour)
{
    // The last begin has no matching end, so the script cannot compile. The page comes from the
    // template and is built all the same; the click then finds no procedure to run and nothing is
    // recorded.
    LoadedForm f("procedure EdNameClick(Name: String); begin Merke(Name) end; begin");
    EXPECT_FALSE(f.module->Script()->IsCompiled());
    auto* edit = f.control<TZPDBEdit>("DBEdName");
    ASSERT_TRUE(edit);
    f.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.host));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(f.host.recorded.isEmpty());
}

TEST(DynForm, DataHintNamesTheStringFieldOfStringFieldControls)
{
    TFODataHint hint;
    // The data is declared before the window, so it is destroyed after it and the edits never
    // outlive their data source.
    DynFormTestHost data(s("Kessel Süd"));
    std::unique_ptr<TFOBasis> window(TFOVater::CreateForm<TFOBasis>());
    auto* plain = new TZPDBEdit(window.get());
    plain->SetDataSource(&data.source);
    plain->SetDataField(s("NAME"));
    auto* sf = new TZPSFEdit(window.get());
    sf->SetDataSource(&data.source);
    sf->SetDataField(s("NAME"));
    sf->SetStringFieldName(s("BRENNER"));
    window->show();
    // No template is loaded into this module: ShowDataHint works from the control it is given.
    TDMDynForm form;

    // Alt is passed in directly, in place of a mouse move with the key held.
    form.ShowDataHint(sf, Qt::AltModifier);
    ASSERT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.LbAlias()->text(), s("Stringfeld:"));
    EXPECT_EQ(hint.LblReportAlias()->text(), s("BRENNER"));
    // The second call reuses the same hint, so the string field's label and name from the first
    // must be replaced: the caption goes back to Alias: and BRENNER disappears.
    form.ShowDataHint(plain, Qt::AltModifier);
    EXPECT_EQ(hint.LbAlias()->text(), s("Alias:"));
    EXPECT_EQ(hint.LblReportAlias()->text(), QString());
    EXPECT_EQ(hint.LblWert()->text(), s("Kessel Süd"));
}

TEST(DynForm, FaultyMaskIsReportedOnceAndLeavesTheWindowUsable)
{
    QStringList boxes;
    // Messages are collected instead of shown, so no box waits for a user. The function refers to
    // the local list and therefore has to be removed before the test ends.
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        boxes << text;
        return int(mrOk);
    });
    {
        // The counter-check: a sound template raises no message, so the one expected below comes
        // from the broken data.
        LoadedForm good(kFormScript);
        EXPECT_TRUE(boxes.isEmpty());
    }
    std::unique_ptr<TDMREPEngine4> engine(TDMREPEngineBasis::Create<TDMREPEngine4>(nullptr));
    DynFormTestHost host(s("Kessel Süd"));
    auto* module = new TDMDynForm(&host);
    host.form = module;
    module->SetScriptMerger(engine.get());
    QBuffer buffer;
    // An unclosed tag, which no XML reader can parse.
    buffer.setData("<kein Bericht");
    buffer.open(QIODevice::ReadOnly);
    module->LoadForm(buffer, &host);
    EXPECT_EQ(boxes, QStringList{s("Fehler in der Maske: Das Fenster funktioniert eventuell nicht richtig!")});
    EXPECT_TRUE(module->Controls().isEmpty());
    SetMessageDlgFunction(nullptr);
}
