#pragma once

// The accounts windows on a fresh database per test (the master data module commits what it holds when
// it goes): the program's connection, error module and bus, the default loader with three settlement
// kinds, message boxes that note their texts, the windows registered as the program registers them,
// and helpers to answer a modal window and to look at a shown one.
#include "billing/windows/BillingWindowsClasses.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class KontoFensterFixture : public ::testing::Test
{
public:
    std::unique_ptr<schema::testing::SchemaTestDatabase> temp;
    QTemporaryDir logDir;
    TZPMessageHandler bus;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TDMErrorHandling> errors;
    std::unique_ptr<TDMLoadDefault> loader;
    QStringList boxes;
    int answer = mrOk;

    void SetUp() override
    {
        temp = std::make_unique<schema::testing::SchemaTestDatabase>();
        for (const char* sql : {"INSERT INTO FIX (ID, TYP, WERT, NAME) VALUES (901, 5, 1, 'Kehrung')",
                                "INSERT INTO FIX (ID, TYP, WERT, NAME) VALUES (902, 5, 2, 'Überprüfung')",
                                "INSERT INTO FIX (ID, TYP, WERT, NAME) VALUES (903, 5, 3, 'Messung')"})
            exec(sql);
        SetProgramMessageHandler(&bus);
        TDMErrorHandling::SetLogFolderFunction([this] { return logDir.path(); });
        errors.reset(CreateDataModule<TDMErrorHandling>());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        errors->SetTransaction(&connection->Transaction());
        loader = std::make_unique<TDMLoadDefault>(connection->DB());
        SetConfiguredLand(6);
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answer;
        });
        RegisterBillingWindowsClasses();
    }
    void TearDown() override
    {
        UnregisterWindowClass(QStringLiteral("TFOBuchKonto"));
        UnregisterWindowClass(QStringLiteral("TDLGKontenEinstellen"));
        SetMessageDlgFunction(nullptr);
        loader.reset();
        errors.reset();
        connection.reset();
        TDMErrorHandling::SetLogFolderFunction(nullptr);
        SetProgramMessageHandler(nullptr);
        SetConfiguredLand(-1);
        temp.reset();
    }

    void exec(const char* sql) { temp->db().executeImmediate(QString::fromUtf8(sql)); }
    // What another user sees: only committed work.
    QVariantList committed(const QString& sql)
    {
        auto reader = temp->attachAnother();
        return fb::testing::firstColumn(*reader, sql);
    }

    // The first shown top-level window of the class.
    template <class W> static W* shown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
        return nullptr;
    }
    // Runs Step in the event loop of the modal window of class W that the caller is about to show.
    template <class W> static void whenShown(std::function<void(W*)> Step)
    {
        QTimer::singleShot(0, [Step] {
            W* w = shown<W>();
            if (w) {
                // The user works in the window shown: it has the keyboard.
                QApplication::setActiveWindow(w);
                Step(w);
            } else {
                ADD_FAILURE() << "kein Fenster " << W::staticMetaObject.className();
                // The modal loop waiting for it must not wait for ever.
                if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            }
        });
    }
    // Types the text key by key, umlauts as the keys of a German keyboard.
    static void tasten(QWidget* widget, const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(widget, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
        }
    }
    // The layout faults of a shown window, and its picture under build/screenshots/.
    static QStringList faultsAndScreenshot(QWidget* window, const QString& name)
    {
        const QString dir = ruvexa::BuiltFile("screenshots");
        QDir().mkpath(dir);
        window->grab().save(dir + u'/' + name + QStringLiteral(".png"));
        return layouttest::LayoutFaults(window);
    }
};
