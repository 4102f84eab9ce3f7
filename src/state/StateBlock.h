#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The binary forms inside the saved state: the wrapping of the XML text ("VC2!", the text's length, the text, a
    zero byte) and the framework's own base-64 text for the blocks the state nests (sections, hosted plug-in). */
namespace savedstate
{
    /** The wrapped block of an XML tree, in the framework's binary XML form. */
    juce::MemoryBlock encodeXml (const juce::XmlElement& root);

    /** The XML tree of a wrapped block, or null when the block is too short, has the wrong magic, a zero length,
        text that is not UTF-8, nesting deeper than the state ever has, a processing instruction after the
        declaration, or text that does not parse. The tree
        comes back normalised (normaliseElements). */
    std::unique_ptr<juce::XmlElement> decodeXml (const void* data, size_t size);

    /** Deletes every text node below the element and keeps only the first of an attribute repeated in one
        element. The state holds neither: the framework's single-line writer crashes on a text node followed by
        an element (it writes a null line break), and of a repeated attribute the reader would take the first
        while the parameter tree takes the last. */
    void normaliseElements (juce::XmlElement& element);

    /** The framework's base-64 text of a block (byte count, ".", six bits per character). */
    juce::String toBase64 (const juce::MemoryBlock& block);

    /** Decodes the framework's base-64 text; an empty block when the text has no byte count, a negative one or
        one larger than its characters can carry. */
    juce::MemoryBlock fromBase64 (const juce::String& text);
}
