#include <Archivable.h>

#include <Message.h>

#include <cxxabi.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <typeinfo>

namespace {

std::string demangled_name(const std::type_info& type)
{
	int status = 0;
	char* name = abi::__cxa_demangle(type.name(), NULL, NULL, &status);
	std::string result = (status == 0 && name != NULL) ? name : type.name();
	free(name);
	return result;
}

// The first base class of type, or NULL for a class without one.
const std::type_info* first_base(const std::type_info& type)
{
	if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type))
		return single->__base_type;
	if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
		if (multiple->__base_count > 0)
			return multiple->__base_info[0].__base_type;
	}
	return NULL;
}

} // namespace

BArchivable::BArchivable() {}

BArchivable::BArchivable(BMessage*) {}

BArchivable::~BArchivable() {}

status_t BArchivable::Archive(BMessage* into, bool) const
{
	if (into == NULL)
		return B_BAD_VALUE;

	// "class" names the object's class and then its bases, most derived
	// first, down to (not including) BArchivable, as the platform's archives
	// do; instantiation takes the first name it can make an object of.
	for (const std::type_info* type = &typeid(*this); type != NULL; type = first_base(*type)) {
		if (*type == typeid(BArchivable))
			break;
		status_t status = into->AddString("class", demangled_name(*type).c_str());
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

BArchivable* BArchivable::Instantiate(BMessage*)
{
	return NULL;
}

status_t BArchivable::Perform(perform_code, void*)
{
	return B_ERROR;
}

bool validate_instantiation(BMessage* from, const char* className)
{
	if (from == NULL || className == NULL) {
		errno = B_BAD_VALUE;
		return false;
	}
	const char* name = NULL;
	for (int32 i = 0; from->FindString("class", i, &name) == B_OK; i++) {
		if (name != NULL && strcmp(name, className) == 0)
			return true;
	}
	errno = B_MISMATCHED_VALUES;
	return false;
}
