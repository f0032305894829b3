/** @file
 * The driver's status codes with their names and messages, one row each.
 * The public header, the core's and the driver's message tables and the tests
 * all expand these lists, so a code, its name and its message are written once.
 *
 * A list is expanded with macros of the reader's choosing: NAMED(NAME, code,
 * message) for a code that has a name (TOLVANEX_NAME in the public header)
 * and UNNAMED(code, message) for a code that the driver translates but never
 * raises.
 */
#ifndef TOLVANEX_STATUS_H
#define TOLVANEX_STATUS_H

/** The core's codes (errors 0xBFFCxxxx, warnings 0x3FFCxxxx) in lookup order:
 * the first row with a code gives its message. VISA's own codes (VI_ERROR_TMO,
 * ...) pass through unchanged and are not listed. */
#define TOLVANEX_CORE_STATUS_LIST(NAMED, UNNAMED) \
  NAMED(SUCCESS, 0x00000000, "The call was successful.") \
  NAMED(ERROR_UNRECOVERABLE, 0xBFFC0000, "Unrecoverable failure.") \
  NAMED(ERROR_INSTRUMENT_STATUS, 0xBFFC0101, "Instrument error detected.") \
  NAMED(ERROR_CANNOT_OPEN_FILE, 0xBFFC0102, "File could not be opened.") \
  UNNAMED(0xBFFC0103, "File is being read.") \
  UNNAMED(0xBFFC0104, "File is being modified.") \
  UNNAMED(0xBFFC0105, "Driver module file not found.") \
  UNNAMED(0xBFFC0106, "Cannot open driver module file for reading.") \
  NAMED(ERROR_INVALID_FILE_FORMAT, 0xBFFC0107, "Driver module has invalid file format or contains invalid data.") \
  UNNAMED(0xBFFC0108, "Driver module contains undefined references.") \
  UNNAMED(0xBFFC0109, "Cannot find function in driver module.") \
  UNNAMED(0xBFFC000A, "Failure loading driver module.") \
  UNNAMED(0xBFFC000B, "The path name is invalid.") \
  NAMED(ERROR_INVALID_ATTRIBUTE, 0xBFFC000C, "Attribute ID not recognized.") \
  NAMED(ERROR_ATTR_NOT_WRITABLE, 0xBFFC000D, "Attribute is read-only.") \
  NAMED(ERROR_ATTR_NOT_READABLE, 0xBFFC000E, "Attribute is write-only.") \
  NAMED(ERROR_INVALID_PARAMETER, 0xBFFC000F, "Invalid parameter.") \
  NAMED(ERROR_INVALID_VALUE, 0xBFFC0010, "Invalid value for parameter or property.") \
  UNNAMED(0xBFFC0111, "Function or method not supported.") \
  NAMED(ERROR_NOT_SUPPORTED, 0xBFFC0112, "Attribute or property not supported.") \
  UNNAMED(0xBFFC0013, "The enumeration value for the parameter is not supported.") \
  NAMED(ERROR_SESSION_TYPE_NOT_SUPPORTED, 0xBFFC006B, "The selected session type is not supported.") \
  NAMED(ERROR_INVALID_TYPE, 0xBFFC0014, "Invalid Type.") \
  UNNAMED(0xBFFC0015, "The attribute and function parameter types do not match.") \
  UNNAMED(0xBFFC0016, "The specified attribute already has a value waiting to be updated.") \
  UNNAMED(0xBFFC0017, "The specified item already exists.") \
  UNNAMED(0xBFFC0018, "Not a valid configuration.") \
  UNNAMED(0xBFFC0019, "The requested item or value does not exist or is not available.") \
  UNNAMED(0xBFFC001A, "The requested attribute value not known and cannot be determined.") \
  UNNAMED(0xBFFC001B, "There is no range table for this attribute.") \
  NAMED(ERROR_INVALID_RANGE_TABLE, 0xBFFC001C, "The range table is invalid.") \
  UNNAMED(0xBFFC001D, "A connection to the instrument has not been initialized.") \
  UNNAMED(0xBFFC001E, "The class instrument driver has encountered underspecified instrument configurations that limit interchangeability.") \
  UNNAMED(0xBFFC001F, "No channel table has been built for the session. The instrument driver must call ZrCore_BuildChannelTable in its ZrInit function.") \
  NAMED(ERROR_INVALID_REPCAP_NAME, 0xBFFC0020, "Channel or repeated capability name specified is not valid for the instrument.") \
  UNNAMED(0xBFFC0021, "Unable to allocate system resource.") \
  UNNAMED(0xBFFC0022, "Permission to access file was denied.") \
  UNNAMED(0xBFFC0023, "Too many files opened.") \
  UNNAMED(0xBFFC0024, "Unable to create temporary file in target directory.") \
  UNNAMED(0xBFFC0025, "All temporary file-names already used in target directory.") \
  UNNAMED(0xBFFC0026, "Disk is full.") \
  UNNAMED(0xBFFC0027, "Configuration file was not found on disk.") \
  UNNAMED(0xBFFC0028, "Cannot open configuration file.") \
  UNNAMED(0xBFFC0029, "Error reading configuration file.") \
  UNNAMED(0xBFFC002A, "Invalid ViInt32 value in configuration file.") \
  UNNAMED(0xBFFC002B, "Invalid ViReal64 value in configuration file.") \
  UNNAMED(0xBFFC002C, "Invalid ViBoolean value in configuration file.") \
  UNNAMED(0xBFFC002D, "Entry missing from configuration file.") \
  UNNAMED(0xBFFC002E, "Initialization failed in driver DLL.") \
  UNNAMED(0xBFFC002F, "Driver module could not be loaded because of an unresolved external reference.") \
  UNNAMED(0xBFFC0030, "Cannot find CVI Run-Time Engine.") \
  UNNAMED(0xBFFC0031, "Cannot open CVI Run-Time Engine.") \
  UNNAMED(0xBFFC0032, "CVI Run-Time Engine has invalid format.") \
  UNNAMED(0xBFFC0033, "CVI Run-Time Engine is missing one or more required functions.") \
  UNNAMED(0xBFFC0034, "CVI Run-Time Engine initialization failed, probably because of insufficient memory.") \
  UNNAMED(0xBFFC0035, "CVI Run-Time Engine could not be loaded because of an unresolved external reference.") \
  UNNAMED(0xBFFC0036, "Failure loading CVI Run-Time Engine.") \
  UNNAMED(0xBFFC0037, "Cannot open DLL to read exports.") \
  UNNAMED(0xBFFC0038, "DLL file is corrupt.") \
  UNNAMED(0xBFFC0039, "No export table in DLL.") \
  UNNAMED(0xBFFC003A, "Unknown attribute name for initial setting in configuration file.") \
  UNNAMED(0xBFFC003B, "Invalid attribute value for initial setting in configuration file.") \
  UNNAMED(0xBFFC003C, "Memory pointer specified is not known.") \
  NAMED(ERROR_NO_REPCAP_STRINGS, 0xBFFC003D, "Unable to find any channel or repeated capability strings.") \
  UNNAMED(0xBFFC003E, "The channel or repeated capability list contains two instances of the same name.") \
  UNNAMED(0xBFFC003F, "The VirtualChannelNames item in the configuration file contains a duplicate virtual channel name.") \
  UNNAMED(0xBFFC0040, "The VirtualChannelNames item in the configuration file contains an entry without a virtual channel name (nothing before the '=').") \
  UNNAMED(0xBFFC0041, "The VirtualChannelNames item in the configuration file contains an invalid virtual channel name. Channel names must contain only alphanumerics, underscores, or an exclamation point.") \
  UNNAMED(0xBFFC0042, "The VirtualChannelNames item in the configuration file contains a virtual channel name without an assigned channel string (i.e., nothing after '=').") \
  UNNAMED(0xBFFC0043, "The VirtualChannelNames item in the configuration file contains a virtual channel name that is assigned to an unknown or invalid channel string.") \
  UNNAMED(0xBFFC0044, "Channel or repeated capability name required.") \
  NAMED(ERROR_REPCAP_NOT_ALLOWED, 0xBFFC0045, "The channel or repeated capability name is not allowed.") \
  UNNAMED(0xBFFC0046, "The attribute is not valid for the specified channel or repeated capability.") \
  NAMED(ERROR_NOT_REPCAP_ATTRIBUTE, 0xBFFC0047, "This operation requires a channel or repeated capability based attribute. The specified attribute is not channel or repeated capability based.") \
  UNNAMED(0xBFFC0048, "The channel has already been excluded for the specified attribute and cannot be re-included.") \
  UNNAMED(0xBFFC0049, "The option string parameter contains an entry without a name.") \
  UNNAMED(0xBFFC004A, "The option string parameter contains an entry without a value.") \
  UNNAMED(0xBFFC004B, "The option string parameter contains an entry with an unknown option name.") \
  UNNAMED(0xBFFC004C, "The option string parameter contains an entry with an unknown option value.") \
  UNNAMED(0xBFFC004D, "This operation is valid only on a session created by a class driver.") \
  UNNAMED(0xBFFC004E, "You cannot create a configuration file named \"zr.ini\". That filename is reserved.") \
  UNNAMED(0xBFFC004F, "There already is an entry of the same name in the run-time configuration.") \
  UNNAMED(0xBFFC0050, "The index parameter is one-based. You must pass a number greater than or equal to 1.") \
  NAMED(ERROR_INDEX_OUT_OF_RANGE, 0xBFFC0051, "The index exceeds the number of items available.") \
  UNNAMED(0xBFFC0052, "You cannot set the cache for an attribute that has the ZR_VAL_NEVER_CACHE flag.") \
  UNNAMED(0xBFFC0053, "An instrument driver cannot export a ViAddr attribute to the end-user. Use the ZR_VAL_HIDDEN flag macro to make it a private attribute.") \
  UNNAMED(0xBFFC0054, "Channel or repeated capability strings must contain only alphanumerics, underscores, or an exclamation point.") \
  UNNAMED(0xBFFC0055, "The Prefix item in the configuration file does not match the specific driver's prefix.") \
  UNNAMED(0xBFFC0056, "The necessary memory could not be allocated.") \
  UNNAMED(0xBFFC0057, "Operation in progress.") \
  NAMED(ERROR_NULL_POINTER, 0xBFFC0058, "NULL pointer passed for parameter or property.") \
  NAMED(ERROR_UNEXPECTED_RESPONSE, 0xBFFC0059, "Unexpected response from the instrument.") \
  UNNAMED(0xBFFC005B, "File not found.") \
  UNNAMED(0xBFFC005C, "The file format is invalid.") \
  UNNAMED(0xBFFC005D, "The instrument status is not available.") \
  UNNAMED(0xBFFC005E, "Instrument ID Query failed.") \
  UNNAMED(0xBFFC005F, "Instrument reset failed.") \
  UNNAMED(0xBFFC0060, "Insufficient location information or resource not present in the system.") \
  UNNAMED(0xBFFC0061, "The driver is already initialized.") \
  UNNAMED(0xBFFC0062, "The simulation state cannot be changed.") \
  UNNAMED(0xBFFC0063, "Invalid number of levels in selector.") \
  UNNAMED(0xBFFC0064, "Invalid range in selector.") \
  UNNAMED(0xBFFC0065, "Unknown name in selector.") \
  UNNAMED(0xBFFC0066, "Badly-formed selector.") \
  UNNAMED(0xBFFC0067, "Unknown physical selector.") \
  NAMED(ERROR_INVALID_SESSION, 0xBFFC1190, "The session handle is not valid.") \
  UNNAMED(0xBFFC1198, "The session handle is not valid.") \
  UNNAMED(0xBFFC11A0, "Could not create thread local.") \
  UNNAMED(0xBFFC1200, "The specified configuration store file could not be deserialized.") \
  UNNAMED(0xBFFC1201, "A deserialize was attempted after a previous deserialize had already succeeded.") \
  UNNAMED(0xBFFC1202, "The specified configuration store file could not be serialized.") \
  UNNAMED(0xBFFC1203, "The session name or logical name could not be resolved to a session or driver session.") \
  UNNAMED(0xBFFC1204, "The item does not exist in the global collection.") \
  UNNAMED(0xBFFC1205, "An entry with name already exists in the collection.") \
  UNNAMED(0xBFFC1206, "The registry entry for the master configuration store does not exist or the file could not be found.") \
  UNNAMED(0xBFFC1207, "The item does not exist in the collection.") \
  UNNAMED(0xBFFC1208, "The data component is not a valid data component.") \
  UNNAMED(0xBFFC1209, "The element cannot be removed from the global collection when it is referenced in the local collections.") \
  UNNAMED(0xBFFC1232, "The specified handle is invalid or of an incorrect type.") \
  UNNAMED(0xBFFC1233, "The specified property ID is not valid for this function.") \
  UNNAMED(0xBFFC6000, "Repeated Capability lists cannot be modified after attributes have been added to them.") \
  UNNAMED(0xBFFC6001, "An attribute can only be restricted to a subset of a repeated capability once.") \
  NAMED(ERROR_REPCAP_TABLE_EXISTS, 0xBFFC6002, "The repeated capability table cannot be built because it already exists.") \
  UNNAMED(0xBFFC6003, "The repeated capability has not been defined yet.") \
  UNNAMED(0xBFFC6004, "The repeated capability name cannot be an empty or NULL string.") \
  UNNAMED(0xBFFC600D, "The Config Server module is not present on the system.") \
  NAMED(WARN_STATUS_NOT_CHECKED, 0x3FFC006A, "Instrument status not checked.") \
  UNNAMED(0x3FFC0101, "Identification query not supported.") \
  UNNAMED(0x3FFC0102, "Reset operation not supported.") \
  UNNAMED(0x3FFC0103, "Self test operation not supported.") \
  UNNAMED(0x3FFC0104, "Error query operation not supported.") \
  UNNAMED(0x3FFC0105, "Revision query not supported.") \
  NAMED(ERROR_PARAMETER1, 0xBFFC0001, "Parameter 1 out of range, or error trying to set it.") \
  NAMED(ERROR_PARAMETER2, 0xBFFC0002, "Parameter 2 out of range, or error trying to set it.") \
  NAMED(ERROR_PARAMETER3, 0xBFFC0003, "Parameter 3 out of range, or error trying to set it.") \
  NAMED(ERROR_PARAMETER4, 0xBFFC0004, "Parameter 4 out of range, or error trying to set it.") \
  NAMED(ERROR_PARAMETER5, 0xBFFC0005, "Parameter 5 out of range, or error trying to set it.") \
  NAMED(ERROR_PARAMETER6, 0xBFFC0006, "Parameter 6 out of range, or error trying to set it.") \
  NAMED(ERROR_PARAMETER7, 0xBFFC0007, "Parameter 7 out of range, or error trying to set it.") \
  NAMED(ERROR_PARAMETER8, 0xBFFC0008, "Parameter 8 out of range, or error trying to set it.") \
  NAMED(ERROR_ID_QUERY_FAILED, 0xBFFC0011, "Instrument failed the ID Query.") \
  NAMED(ERROR_INVALID_RESPONSE, 0xBFFC0012, "Invalid response from instrument.") \
  NAMED(ERROR_OPTION_NOT_PRESENT, 0xBFFC09F1, "Required instrument option(s) not present.") \
  NAMED(ERROR_MODEL_NOT_PRESENT, 0xBFFC09F2, "Required instrument model(s) not present.") \
  NAMED(ERROR_DATA_TOO_LONG, 0xBFFC006C, "The length of the data exceeded the allowed maximum") \
  NAMED(ERROR_MAX_SESSIONS, 0xBFFC006D, "The maximum allowed number of active sessions (50) have been reached") \
  NAMED(ERROR_ALLOCATION, 0xBFFC006E, "Allocation or re-allocation of memory resource failed")

/** The instrument layer's codes, looked up after the core's and VISA's. */
#define TOLVANEX_DRIVER_STATUS_LIST(NAMED) \
  NAMED(WARN_UNCALIBRATED, 0x3FFC2001, "Uncalibrated measurement") \
  NAMED(WARN_OVERRANGE, 0x3FFC2002, "Measurement overrange") \
  NAMED(ERROR_INSTRUMENT_STATE, 0xBFFC2003, "Instrument in incorrect state") \
  NAMED(ERROR_RESPONSE_INCORRECT, 0xBFFC2002, "Response incorrect; report problem to Orvanta support!") \
  NAMED(ERROR_MAX_TIME_EXCEEDED, 0xBFFC2001, "Max Time Exceeded") \
  NAMED(ERROR_RELIABILITY, 0xBFFC4004, "Reliability Indicator error")

#endif
