#pragma once

#include <span>

/** One page of the built-in manual: a title and its text, with paragraphs separated by single line breaks. */
struct HelpPage
{
    const char* title;
    const char* body;
};

/** The manual's pages in Russian, shown as they stand when the interface is Russian. */
std::span<const HelpPage> russianHelpPages() noexcept;

/** The same pages in English; every other language passes each title and body through localiseFromEnglish. */
std::span<const HelpPage> englishHelpPages() noexcept;
