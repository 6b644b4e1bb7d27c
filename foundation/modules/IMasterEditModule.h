#pragma once

class TDMModuleVater;

// What the windows ask of a master-data module with its own notes (TDMMasterEdit and its
// descendants): the notes sub-module that follows the master record.
class IMasterEditModule
{
public:
    virtual ~IMasterEditModule() = default;
    virtual TDMModuleVater* GetNoteModule() = 0;
};
