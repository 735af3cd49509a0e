#include "controls/links.h"

#include <windows.h>

#include <shellapi.h>

const char kWebAddress[] = PELKARON_WEB_ADDRESS;
const char kMailLink[] = PELKARON_MAIL_LINK;

void OpenShellLink(const char* link)
{
    ShellExecuteA(nullptr, "open", link, nullptr, nullptr, SW_SHOW);
}
