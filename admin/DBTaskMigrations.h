#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The field migrations of the background database tasks as data: per task the table, the row
// condition, the steps in their order and the progress marker. A step reads the row as the earlier
// steps left it.

// The two tables the migrations walk: appliances (FEUERSTAETTE) and flues (RAUCHFANG).
enum class TMigrationTable { Feuerstaette, Rauchfang };

enum class TMoveKind {
    // Target column := source column, then the source := null.
    MoveToColumn,
    // Entry Target of the row's STRINGFELD := the source as text, then the source := null.
    MoveToEntry,
    // Target column := source column; the source stays.
    CopyToColumn,
    // When the target column is empty it gets the text of entry Source (null when the entry is empty).
    ColumnFromEntry,
    // Target column := Value when the source column holds one of Matches (no source: always).
    SetWhenColumn,
    // Target column := Value when entry Source holds one of Matches.
    SetWhenEntry,
};

// When a move happens, judged on its source column. Empty is an empty text or null.
enum class TMoveWhen { Always, NotNull, NotEmpty, JaNein };

struct TMoveStep
{
    TMoveKind Kind;
    QString Source;
    QString Target;
    TMoveWhen When = TMoveWhen::Always;
    QString Value;
    QStringList Matches;
};

struct TMigration
{
    QString Task;
    TMigrationTable Table;
    // The lines after the base statement.
    QString Condition;
    QList<TMoveStep> Steps;
    QString Marker;
    QString MarkerValue;
};

// Every migration task, in the order the tasks are documented.
const QList<TMigration>& FieldMigrations();
// The migration of that task name (compared case-sensitively), nullptr for any other name.
const TMigration* FindFieldMigration(const QString& Task);
