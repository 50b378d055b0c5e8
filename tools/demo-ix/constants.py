"""Constant values of the demo Index server.

Nobody should guess them: no 0, 1 or 2, rights as single bits that are not
the low ones, selector bsets that need all 64 bits (beyond 2**53 and negative
ones too), so a client that builds a constant in instead of taking it from
getConstants fails at once.
"""

# Rights bits of access entries.
LUR_READ = 0x40
LUR_WRITE = 0x10
LUR_EDIT = 0x80
LUR_DELETE = 0x400
LUR_LIST = 0x1000
LUR_PERMISSION = 0x2000
LUR_ALL = LUR_READ | LUR_WRITE | LUR_EDIT | LUR_DELETE | LUR_LIST | LUR_PERMISSION

RIGHTS = {"read": LUR_READ, "write": LUR_WRITE, "edit": LUR_EDIT, "delete": LUR_DELETE,
          "list": LUR_LIST, "permission": LUR_PERMISSION}

# Kinds of access entries.
TYPE_USER = 37
TYPE_GROUP = 41
TYPE_KEY = 53
ACL_TYPES = {"user": TYPE_USER, "group": TYPE_GROUP, "key": TYPE_KEY}

# Selector bsets.
SORD_MIN = 0x200000000003
SORD_LEAN = 0x12345
SORD_ALL_INDEX = 0x20000003A47
SORD_ALL = -0x3FFFFFFFFFFFEFFF

EDIT_BASIC_DATA = 0x1000000401
EDIT_DOCUMENT = 0x2000000802
EDIT_SORD = 0x1000000000501
EDIT_ALL = -0x6FFFFFFFFFFFFC01

DOC_MASK_ALL = 2 ** 53 + 15        # not representable as a double
DOC_MASK_MIN = 2 ** 32 + 15

LOCK_NO = 0x5000000000000003
LOCK_YES = 0x0100000000000005
LOCK_IF_FREE = 0x1000000000000007

USERS_BY_IDS = 2 ** 33 + 5
USERS_GROUPS_OF_MEMBER_RECURSIVE = -(2 ** 63) + 1
USERS_GROUPS_OF_MEMBER = 2 ** 34 + 9
USERS_ALL_USERS = 2 ** 35 + 19
USERS_ALL_GROUPS = 2 ** 35 + 21
USERS_MEMBERS_OF_GROUP = 2 ** 36 + 35

# Holder member -> [(constant name, kind, value)]. kind is "int" or a selector
# type; an EditInfoZ value is (bset, bset of its nested SordZ). Holders that no
# client reads carry a few plain numbers or nothing at all.
HOLDERS = {
    "ACCESS": [("LUR_ALL", "int", LUR_ALL), ("LUR_DELETE", "int", LUR_DELETE), ("LUR_EDIT", "int", LUR_EDIT),
               ("LUR_LIST", "int", LUR_LIST), ("LUR_PERMISSION", "int", LUR_PERMISSION),
               ("LUR_READ", "int", LUR_READ), ("LUR_WRITE", "int", LUR_WRITE)],
    "ACL_ITEM": [("TYPE_GROUP", "int", TYPE_GROUP), ("TYPE_KEY", "int", TYPE_KEY), ("TYPE_USER", "int", TYPE_USER)],
    "CHECKOUT_USERS": [("ALL_GROUPS", "CheckoutUsersZ", USERS_ALL_GROUPS),
                       ("ALL_USERS", "CheckoutUsersZ", USERS_ALL_USERS),
                       ("BY_IDS", "CheckoutUsersZ", USERS_BY_IDS),
                       ("GROUPS_OF_MEMBER", "CheckoutUsersZ", USERS_GROUPS_OF_MEMBER),
                       ("GROUPS_OF_MEMBER_RECURSIVE", "CheckoutUsersZ", USERS_GROUPS_OF_MEMBER_RECURSIVE),
                       ("MEMBERS_OF_GROUP", "CheckoutUsersZ", USERS_MEMBERS_OF_GROUP)],
    "DOC_MASK": [("mbAll", "DocMaskZ", DOC_MASK_ALL), ("mbMin", "DocMaskZ", DOC_MASK_MIN),
                 ("MAX_NAME_LEN", "int", 64)],
    "EDIT_INFO": [("mbAll", "EditInfoZ", (EDIT_ALL, SORD_ALL)),
                  ("mbBasicData", "EditInfoZ", (EDIT_BASIC_DATA, SORD_MIN)),
                  ("mbDocument", "EditInfoZ", (EDIT_DOCUMENT, SORD_MIN)),
                  ("mbSord", "EditInfoZ", (EDIT_SORD, SORD_ALL_INDEX))],
    "LOCK": [("IF_FREE", "LockZ", LOCK_IF_FREE), ("NO", "LockZ", LOCK_NO), ("YES", "LockZ", LOCK_YES)],
    "SORD": [("mbAll", "SordZ", SORD_ALL), ("mbAllIndex", "SordZ", SORD_ALL_INDEX), ("mbLean", "SordZ", SORD_LEAN),
             ("mbMin", "SordZ", SORD_MIN), ("MAX_NAME_LEN", "int", 127)],
    "SORT_ORDER": [("DATE_ASC", "int", 17), ("DATE_DESC", "int", 18), ("NAME_ASC", "int", 33)],
    "SORD_TYPE": [("DOCUMENT_MIN", "int", 254), ("FOLDER_MAX", "int", 253)],
    "DOC_MASK_LINE": [("TYPE_TEXT", "int", 7), ("TYPE_DATE", "int", 9)],
    "DOC_VERSION": [("MAX_COMMENT_LEN", "int", 255)],
    "USER_INFO": [("FLAG_ADMIN", "int", 0x80000), ("TYPE_GROUP", "int", 0x41), ("TYPE_USER", "int", 0x23)],
    "SERVER_STATE": [("RUNNING", "int", 12)],
}

SORD_TYPE_DOCUMENT = 254 + 3      # a document of the demo's kind
USER_TYPE_USER = 0x23
USER_TYPE_GROUP = 0x41


def selectors(kind):
    """{bset: (constant name, value)} of every selector of one type."""
    found = {}
    for holder in HOLDERS.values():
        for name, k, value in holder:
            if k == kind:
                bset = value[0] if isinstance(value, tuple) else value
                found[bset] = (name, value)
    return found


def _check_distinct():
    seen = set()
    for holder in HOLDERS.values():
        for _, kind, value in holder:
            if kind != "int":
                bset = value[0] if isinstance(value, tuple) else value
                assert bset not in seen and -(2 ** 63) <= bset < 2 ** 63 and bset not in (0, 1, 2), bset
                seen.add(bset)


_check_distinct()
