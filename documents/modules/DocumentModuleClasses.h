#pragma once

// Registers the document modules that other code makes by name or through a seam: the findings
// connection "TDMDBBlob" with the container and the background document loader's task module with the
// load thread; the sketches module "TDMOLE"; and the document write-back TDMWriteBlob as the database
// task's write-back.
void RegisterDocumentModuleClasses();
