#pragma once

// Registers the review windows (mobile and cloud changes, edit history, change protocol, ACL export)
// with the main window's factory.
void RegisterReviewClasses();
