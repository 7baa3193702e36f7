/*
 * Works in place on the caller's vector, left to right.
 */
#include "app/LanguageOption.h"

bool TakeLanguageOption(std::vector<CString>& args, std::optional<Language>& language)
{
    for (std::size_t i = 0; i < args.size();) {
        if (args[i].Str() != L"--lang") {
            ++i;
            continue;
        }
        if (i + 1 == args.size())
            return false;
        language = LanguageFromName(args[i + 1].Str());
        if (!language)
            return false;
        // i stays put, since the erase moves the next unread argument into its place.
        args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i) + 2);
    }
    return true;
}
