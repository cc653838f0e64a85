#ifndef KESTO_FUZZ_TEXT_THEN_DATA_H
#define KESTO_FUZZ_TEXT_THEN_DATA_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

// An input made of a text, a NUL and data, left where the fuzzer put it so
// that a read past either part is seen: the text is what comes before the
// first NUL (the whole input without one), the data what follows that NUL.
struct TextThenData {
	TextThenData(const uint8_t* input, size_t size)
	{
		const uint8_t* nul = (const uint8_t*)memchr(input, 0, size);
		text = (const char*)input;
		textLength = nul != NULL ? (size_t)(nul - input) : size;
		data = nul != NULL ? nul + 1 : input + size;
		dataLength = (size_t)(input + size - data);
	}

	const char* text;
	size_t textLength;
	const uint8_t* data;
	size_t dataLength;
};

#endif // KESTO_FUZZ_TEXT_THEN_DATA_H
