"""The Index server's operations and types as this demo server knows them.

The tables drive both the WSDL and the objects the server sends, so the two
always agree. Scalar type names are "string", "int", "long" and "boolean";
"ArrayOfX" is a SOAP-encoded array of X.
"""

from constants import HOLDERS

SERVICE_NS = "http://ix.demo.invalid/wsdl/IndexServer"
TYPES_NS = "http://ix.demo.invalid/types/IndexServer"

SCALARS = ("string", "int", "long", "boolean")

# Operation name -> (parameters as (accessor name, type), result type or None for void).
OPERATIONS = {
    "login": ([("ClientInfo_1", "ClientInfo"), ("String_2", "string"), ("String_3", "string"),
               ("String_4", "string"), ("String_5", "string")], "LoginResult"),
    "getServerInfo": ([("ClientInfo_1", "ClientInfo")], "ServerInfo"),
    "getConstants": ([("ClientInfo_1", "ClientInfo")], "IXServicePortC"),
    "alive": ([("ClientInfo_1", "ClientInfo")], None),
    "logout": ([("ClientInfo_1", "ClientInfo")], None),
    "createSord": ([("ClientInfo_1", "ClientInfo"), ("String_2", "string"), ("String_3", "string"),
                    ("EditInfoZ_4", "EditInfoZ")], "EditInfo"),
    "checkoutDocMask": ([("ClientInfo_1", "ClientInfo"), ("String_2", "string"), ("DocMaskZ_3", "DocMaskZ"),
                         ("LockZ_4", "LockZ")], "DocMask"),
    "checkoutUsers": ([("ClientInfo_1", "ClientInfo"), ("arrayOfString_2", "ArrayOfstring"),
                       ("CheckoutUsersZ_3", "CheckoutUsersZ"), ("LockZ_4", "LockZ")], "ArrayOfUserInfo"),
    "findFirstSords": ([("ClientInfo_1", "ClientInfo"), ("FindInfo_2", "FindInfo"), ("int_3", "int"),
                        ("SordZ_4", "SordZ")], "FindResult"),
    "findNextSords": ([("ClientInfo_1", "ClientInfo"), ("String_2", "string"), ("int_3", "int"),
                       ("int_4", "int"), ("SordZ_5", "SordZ")], "FindResult"),
    "checkoutDoc": ([("ClientInfo_1", "ClientInfo"), ("String_2", "string"), ("String_3", "string"),
                     ("EditInfoZ_4", "EditInfoZ"), ("LockZ_5", "LockZ")], "EditInfo"),
}

# SOAP action of each operation, as the WSDL's binding names it.
def soap_action(operation):
    return "urn:demo-ix:7:IXServicePortIF#" + operation


def _members(text):
    """"name type, name type" -> [(name, type)]."""
    return [tuple(item.split()) for item in text.split(",") if item.strip()]


CM = "changedMembers long, "

# Complex types in member order. Members a client does not need are here on
# purpose: a client has to skip what it does not know.
STRUCTS = {
    "ClientInfo": _members(CM + "callId string, country string, language string, ticket string, timeZone string"),
    "LoginResult": _members(CM + "clientInfo ClientInfo, ticketLifetime int, user UserInfo"),
    "ServerInfo": _members(CM + "instanceName string, version string, timeZone string"),
    "FindInfo": _members(CM + "findByFulltext FindByFulltext, findByIndex FindByIndex, findByNotes FindByNotes, "
                         "findBySordHist FindBySordHist, findByType FindByType, findByVersion FindByVersion, "
                         "findChildren FindChildren, findOptions FindOptions"),
    "FindByFulltext": _members(CM + "term string"),
    "FindByNotes": _members(CM + "desc string"),
    "FindBySordHist": _members(CM + "dateIso string"),
    "FindByVersion": _members(CM + "ext string"),
    "FindChildren": _members(CM + "endLevel int, parentId string"),
    "FindOptions": _members(CM + "inclDeleted boolean"),
    "FindByIndex": _members(CM + "IDateIso string, XDateIso string, delDateIso string, desc string, maskId string, "
                            "name string, objKeys ArrayOfObjKey, ownerId string"),
    "FindByType": _members(CM + "typeDocuments boolean, typeExtensions ArrayOfstring, typeIDs ArrayOfint, "
                           "typeNames ArrayOfstring, typeStructures boolean"),
    "ObjKey": _members(CM + "data ArrayOfstring, id int, name string, objId int"),
    "LockZ": _members(CM + "bset long"),
    "CheckoutUsersZ": _members(CM + "bset long"),
    "DocMaskZ": _members(CM + "bset long"),
    "SordZ": _members(CM + "bset long"),
    "EditInfoZ": _members(CM + "bset long, sordZ SordZ"),
    "FindResult": _members(CM + "ids ArrayOfstring, moreResults boolean, searchId string, sords ArrayOfSord"),
    "Sord": _members(CM + "IDateIso string, XDateIso string, aclItems ArrayOfAclItem, details SordDetails, "
                     "guid string, id int, mask int, maskName string, name string, objKeys ArrayOfObjKey, "
                     "ownerId int, ownerName string, parentId int, type int"),
    "SordDetails": _members(CM + "archivingMode int, fulltext boolean, linked boolean"),
    "AclItem": _members(CM + "access int, id int, name string, type int"),
    "EditInfo": _members(CM + "document Document, mask DocMask, maskNames ArrayOfMaskName, sord Sord"),
    "Document": _members(CM + "atts ArrayOfDocVersion, docs ArrayOfDocVersion, objId int"),
    "DocVersion": _members(CM + "contentType string, ext string, id int, url string, version string, "
                           "workVersion boolean"),
    "DocMask": _members(CM + "aclItems ArrayOfAclItem, id int, lines ArrayOfDocMaskLine, name string, text string"),
    "DocMaskLine": _members(CM + "id int, key string, max int, min int, name string, type int"),
    "MaskName": _members(CM + "folderMask boolean, id int, name string, searchMask boolean"),
    "UserInfo": _members(CM + "desc string, flags int, groupList ArrayOfint, id int, keylist ArrayOfint, "
                         "name string, parent int, type int"),
}

ARRAYS = ["ArrayOfstring", "ArrayOfint", "ArrayOfObjKey", "ArrayOfMaskName", "ArrayOfDocMaskLine",
          "ArrayOfDocVersion", "ArrayOfSord", "ArrayOfAclItem", "ArrayOfUserInfo"]

# The constants object: one holder per area of the service.
HOLDER_MEMBERS = [
    "ACCESS", "ACL_ITEM", "ACTIVITY", "ACTIVITY_PROJECT", "ALERT", "ARCHIVING_MODE", "CHECKIN_USERS",
    "CHECKOUT_USERS", "COLOR", "CONFIG_FILE", "COPY_SORD", "COUNTER_INFO", "DOC_MASK", "DOC_MASK_LINE",
    "DOC_VERSION", "EDIT_INFO", "EXPORT_OPTIONS", "IMPORT_OPTIONS", "IXEXCEPTION", "KEYWORD", "LINK_SORD",
    "LOCK", "NAV_INFO", "NOTE", "OBJ_KEY", "PROCESS_INFO", "REMINDER", "REPL_SET_NAME", "REPORT", "REPORT_INFO",
    "REPORT_MODE", "REPORT_OPTIONS", "SEARCH_MODE", "SERVER_STATE", "SESSION_OPTIONS", "SORD", "SORD_HIST",
    "SORD_HIST_KEY", "SORD_TYPE", "SORT_ORDER", "STORE_INFO", "TAKE_NODE", "THESAURUS", "USER_INFO",
    "USER_PROFILE", "USER_TASK_PRIORITY", "USER_TASK_SORT_ORDER", "VT_DOC", "WORKFLOW", "WORKFLOW_NODE",
    "WORKFLOW_NODE_ASSOC_TYPE", "WORKFLOW_TYPE",
]

_HOLDER_TYPE_EXCEPTIONS = {"IXEXCEPTION": "IXExceptionC", "ACL_ITEM": "AclItemC"}


def holder_type(member):
    """ACTIVITY_PROJECT -> ActivityProjectC."""
    return _HOLDER_TYPE_EXCEPTIONS.get(member) or "".join(p.capitalize() for p in member.split("_")) + "C"


def _define_holders():
    STRUCTS["IXServicePortC"] = [(m, holder_type(m)) for m in HOLDER_MEMBERS]
    for member in HOLDER_MEMBERS:
        STRUCTS[holder_type(member)] = [(name, kind) for name, kind, _ in HOLDERS.get(member, [])]


_define_holders()


def array_item(array_type):
    return array_type[len("ArrayOf"):]


def is_array(type_name):
    return type_name.startswith("ArrayOf")
