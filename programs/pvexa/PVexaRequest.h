#pragma once

#include <QString>
#include <QStringList>

// The first line of a device's request file: a command word with its ":" and the parts after it.
struct PVexaRequest
{
    enum Command
    {
        None,
        DeviceConfig,
        NeueDatenbank,
        ChangeDevicename
    };
    Command command = None;
    // "DeviceConfig:" keeps empty parts between separators, so that every ";" advances the position;
    // the other two drop them before counting. All three drop an empty last part.
    QStringList parts;

    // The seventh part of a "DeviceConfig:" line of seven or more parts; empty when there is none.
    bool hasYear() const { return command == DeviceConfig && parts.size() >= 7; }
    QString yearText() const { return hasYear() ? parts.at(6) : QString(); }
    // The sender of a "ChangeDevicename:" line: the connection number of the device, its fourth part
    // (a device registers with it, and only that device may rename its login); empty when there is none.
    QString senderText() const { return command == ChangeDevicename ? parts.value(3) : QString(); }
    // The device names of "NeueDatenbank:" (its first part, split at ",", without empty names).
    QStringList deviceNames() const;
};

// Reads only as far as the first line, and at most 255 characters after the first ":".
PVexaRequest ParsePVexaRequestLine(const QString& firstLine);
