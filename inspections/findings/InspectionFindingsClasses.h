#pragma once

// Registers the classes of the findings library that other code makes by name.
void RegisterInspectionFindingsClasses();
