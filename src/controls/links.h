// The maker's web address and mailto: link, settings of the build, opened by the shell.
#pragma once

extern const char kWebAddress[];
extern const char kMailLink[];

// Asks the shell to open a link with its "open" verb; nothing is reported when it cannot.
void OpenShellLink(const char* link);
