#pragma once

// Registers the modules and windows of the customer library by class name, so that the shell and the
// data-module chain make them without including this library. The program block calls it once at start.
void RegisterCustomerClasses();
