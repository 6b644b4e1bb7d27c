#pragma once

#include "foundation/data/TDMDBConnect.h"

// The life cycle of a program's connection module: read the settings, connect with a German error
// text, the post-connect work; the laptop database swap; closing with every transaction rolled back.
//
// AfterConstruction runs ReadSettings, ConnectDatabase and AfterConnect, each only while the error
// flag is clear, and then hands the connection's transaction to the program's error handler
// (TDMErrorHandling, SetTransaction) when one exists. The
// error flag set means that the set-up failed and nothing may go on.
namespace fb {
class Error;
}

// The German text of a refused connection, naming its cause: "Username oder Paßwort falsch!" only when
// the server refused user or password; a missing, unreadable, damaged or busy database file, or a
// configuration that names none, with the file and the configuration file (IniName).
QString ConnectFailureText(const fb::Error& e, const QString& Database, const QString& IniName);

class TDMDBBasis : public TDMDBConnect
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDBBasis)

public:
    explicit TDMDBBasis(QObject* owner = nullptr);
    // Rolls the default transaction back when it is active and disconnects.
    ~TDMDBBasis() override;

    void AfterConstruction() override;

    // When not connected: the laptop swap, the login when the parameters hold no password, connect.
    // A database error sets the error flag, hides the start-up window, shows ConnectFailureText for an
    // error the engine reported (none for one of the client) and tells the application to terminate.
    virtual void ConnectDatabase();
    virtual void ReadSettings() {}
    virtual void AfterConnect() {}

    // Rolls back every active transaction of the connection (errors ignored) and disconnects.
    void Disconnect();

    // With the laptop-swap flag: on the station that is the database's server (an empty server counts
    // as the DEVICENAME setting), a file "0_<server>_Ruvexa*.fb3" beside the database replaces
    // "Ruvexa.fb3", which is kept as "1_<server>_Ruvexa_Old.fb3". Errors are swallowed.
    void SwapLaptopDatabase();

    bool ErrorFlag() const { return m_error; }
    void SetErrorFlag(bool on) { m_error = on; }
    bool LaptopSwap() const { return m_laptopSwap; }
    void SetLaptopSwap(bool on) { m_laptopSwap = on; }

protected:
    // The configuration file named in the login error text; none here.
    virtual QString ConfigurationFileName() const { return {}; }

private:
    bool m_error = false;
    bool m_laptopSwap = false;
};
