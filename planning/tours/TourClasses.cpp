#include "planning/tours/TourClasses.h"

#include "planning/tours/DatenTour.h"
#include "planning/tours/DatenTourenplanung.h"
#include "planning/tours/FormTourenplanung.h"

void RegisterTourClasses()
{
    RegisterTDMTour();
    RegisterTDMTourenplanung();
    // The window "Tourenplanung" the main window opens by name.
    RegisterTFOTourenplanung();
}
