/*
 * Converts a link to wide text for the shell; one that cannot be converted opens nothing.
 */
#include "controls/links.h"

#include <windows.h>

#include <shellapi.h>

#include "common/text.h"

const char kWebAddress[] = PELKARON_WEB_ADDRESS;
const char kMailLink[] = PELKARON_MAIL_LINK;

void OpenShellLink(const char* link)
{
    const WideText wide = WideOf(link);
    if (wide) {
        ShellExecuteW(nullptr, L"open", wide.get(), nullptr, nullptr, SW_SHOW);
    }
}
