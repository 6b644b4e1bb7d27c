#pragma once

// Registers with the start-up factory every module and window of the main program's start-up that the
// shell and the libraries below it provide. The program block calls it once before the container starts.
void RegisterRuvexaStartupClasses();
// Takes those registrations back (tests that start a container of their own).
void UnregisterRuvexaStartupClasses();
