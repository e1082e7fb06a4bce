/*
 * Supplies the read-only numbers behind the exponential and trigonometric functions: three
 * constants for reducing an argument, tables of function values at evenly spaced points, and
 * reciprocal factorials for the Taylor terms. All of it shares one fixed-point layout, so an entry
 * can enter integer arithmetic without conversion. The sine, cosine and factorial tables are
 * indexed directly by j or n, while the exponential table starts at a negative j and needs an
 * offset. The arrays take their length from their initializers, so the integer constants beside
 * them must be changed together with the rows. Being inline constexpr, the data needs no start-up
 * code and has one definition across the program.
 */
#pragma once

#include <cstdint>

// The constants and tables of the correctly rounded functions to 640 bits:
// an integer word, then ten fraction words of 64 bits, most significant
// first, each rounded to the nearest at its last bit (computed with 1200-bit
// arithmetic by a script, not by this program).
namespace CorrectlyRounded::detail::Constants
{
// clang-format off
inline constexpr int constantWords = 11;

// A plain aggregate without a sign: each value stored here is zero or positive, and a caller that
// needs a negative one has to carry the sign itself. The doubled braces in the initializers are
// one pair for the struct and one for its array. A row with more than constantWords words does not
// compile, but a row with fewer does, and its missing low words silently become zero, which costs
// precision without any error. The 640 fraction bits leave 128 to spare beyond the 512 of the
// finest computation level, room for the error that grows when a constant is multiplied by k.
struct Words
{
    // The value is w[0] plus the sum of w[i] / 2^(64 i) for i from 1 to 10. For 1/2! the word w[1]
    // is 0x8000000000000000, which gives 2^63 / 2^64 = 0.5; for pi / 2 the words start with 1 and
    // 0x921fb544..., about 1 + 0.5708. Taking only the leading words cuts the value downwards:
    // w[0] to w[2] hold 128 fraction bits and are low by less than 2^-128. Only the last word is
    // rounded, as 1/3! shows, whose words repeat 0xaa and end in 0xab, so the full value is off by
    // at most 2^-641.
    std::uint64_t w[constantWords];
};

// ln 2
inline constexpr Words ln2 = { {
    0x0000000000000000ull, 0xb17217f7d1cf79abull, 0xc9e3b39803f2f6afull,
    0x40f343267298b62dull, 0x8a0d175b8baafa2bull, 0xe7b876206debac98ull,
    0x559552fb4afa1b10ull, 0xed2eae35c1382144ull, 0x27573b291169b825ull,
    0x3e96ca16224ae8c5ull, 0x1acbda11317c387full,
} };

// ln 10
inline constexpr Words ln10 = { {
    0x0000000000000002ull, 0x4d763776aaa2b05bull, 0xa95b58ae0b4c28a3ull,
    0x8a3fb3e76977e43aull, 0x0f187a0807c0b5caull, 0x58bc0b5ec6a04173ull,
    0x31c32f00b17c35a0ull, 0xb1889061042f8b6bull, 0xee3de2100b945b59ull,
    0xe0b3e28a2a324479ull, 0xd96a9b0ec360c7f0ull,
} };

// pi / 2
inline constexpr Words halfPi = { {
    0x0000000000000001ull, 0x921fb54442d18469ull, 0x898cc51701b839a2ull,
    0x52049c1114cf98e8ull, 0x04177d4c76273644ull, 0xa29410f31c6809bbull,
    0xdf2a33679a748636ull, 0x605614dbe4be286eull, 0x9fc26adadaa3848bull,
    0xc90b6aecc4bcfd8dull, 0xe89885d34c6fdad6ull,
} };

// The j of the table's first row, so e^(j/64) stands at index j - expTableLowest: j = -23 at 0, j
// = 0 (exactly 1) at 23, j = 23 at 46. An index outside 0 to 46 reads past the array. The range
// fits a reduction by ln 2 to the nearest k: |r| is then at most about 0.3466, or 22.2 steps of
// 1/64, so the nearest j lies within -22 to 22 and one row at each end is margin. What remains
// after subtracting j/64 is at most 1/128. Adding rows at the front means lowering this number
// too.
inline constexpr int expTableLowest = -23;

// e^(j/64) for j = -23 ... 23
inline constexpr Words expTable[] = {
    { {
        0x0000000000000000ull, 0xb2b7805fabcb5327ull, 0xcdbad0e5a252d482ull,
        0x72a60c6228aa9de3ull, 0x76def82b2a7b598eull, 0x737cb07cf8d3c50dull,
        0xabd38b23812550c4ull, 0xc9588fa57c9488e5ull, 0xa2ce40cebb8f0b87ull,
        0x964c41f90fd25ab3ull, 0xb42fe60b3ea0d92cull,
    } },
    { {
        0x0000000000000000ull, 0xb587fb96f5c4e712ull, 0xa053451f9ff0ec59ull,
        0x0a7817bb38ce9ff5ull, 0x2736cb21c12e892aull, 0x645434b357ef4db9ull,
        0x6e254577f8d86bbcull, 0x4f41d38038270abbull, 0xa53ff173c8dc0428ull,
        0xc2fe8d6a2b0a57f9ull, 0x4bbf248b8817b8aaull,
    } },
    { {
        0x0000000000000000ull, 0xb863cf5d19e0354eull, 0x91dbb1734bd4ad7bull,
        0xc4b52231e3419bd4ull, 0xe9adba55c2b9f2acull, 0xec9eef66e973c555ull,
        0x28e73a581b7b201eull, 0x98cfd273f2c7e7b8ull, 0x4132f70a59a39f4aull,
        0x2c91ba011704e053ull, 0x676401db64af7d18ull,
    } },
    { {
        0x0000000000000000ull, 0xbb4b296f917bf09aull, 0x22fbaa27077b854aull,
        0x35098fbf2d2c5de2ull, 0x55e30a4ad81eeda2ull, 0x1cf4f537b7739ed8ull,
        0xcfad41a6e1eba993ull, 0xa6c9dbfe5d59cd66ull, 0xd5dc5751a3c68f5eull,
        0x2f00967615089ca3ull, 0xed4b2a8ffcaf29f8ull,
    } },
    { {
        0x0000000000000000ull, 0xbe3e38443bb1dfefull, 0x65597daacdcf1b01ull,
        0x58e6540b09540201ull, 0xc9c77f0926816756ull, 0x7a0e6577f8ce7c1aull,
        0xffb258730503db4dull, 0xee7ad8c0ee24ab6cull, 0x0672c2031a9e6f6bull,
        0x5e7066639a259be8ull, 0xaa61a0d41c97b769ull,
    } },
    { {
        0x0000000000000000ull, 0xc13d2b0c44b8af4aull, 0x68aa4e7ef9fa5308ull,
        0x584a7ff4a3b15ecdull, 0xf4b9537b4d1d0e50ull, 0x415e182f000f44ccull,
        0xe7d32f3e970be999ull, 0x94117306a4abdf1cull, 0xbd66405895adb8bfull,
        0x57423a45cb353f38ull, 0xd55f29a977305547ull,
    } },
    { {
        0x0000000000000000ull, 0xc44831b718faa1d9ull, 0xc29d8d982ed75c99ull,
        0x96513e6b5b4b758dull, 0x3322401ada0149e5ull, 0xca02bd0b51c222ceull,
        0x32fd093fc51c5c1bull, 0x17cc2641276eeb19ull, 0x996f3b1bebed108eull,
        0x2d3ca9683ddf87b9ull, 0xd01f3cd3e2ed71c6ull,
    } },
    { {
        0x0000000000000000ull, 0xc75f7cf564105743ull, 0x415cbc9d6368f3b9ull,
        0x6071095abeaf430dull, 0xbc067f714a3c1787ull, 0x1bfd782b83290a6bull,
        0xc2e63bdbafc1425dull, 0x70f6d37f5e6faeafull, 0xe7e9d78173481efcull,
        0x92c225c493daa302ull, 0xcf88779ddc70c602ull,
    } },
    { {
        0x0000000000000000ull, 0xca833e3c1bcf93e9ull, 0x0747d19ac1d33dcdull,
        0x32266d7f440a9896ull, 0xa28580bfc18ff377ull, 0x6d81b24ed1f8a8dbull,
        0xd798f5f2b5d7770cull, 0xa079dad82eec2ec4ull, 0xb27c6177f06e5943ull,
        0x7e332ae7f6207b03ull, 0xe5b99822712bb4c4ull,
    } },
    { {
        0x0000000000000000ull, 0xcdb3a7c7979ebd5cull, 0x80489daded79aebbull,
        0x425b1f2eca1da892ull, 0xe86a13cf4c90ecc0ull, 0x5288c852562c5189ull,
        0x70bd6e0b8d10cf80ull, 0x1e55dac2dc1c74a8ull, 0x693c9840b062aafbull,
        0x7c2d3a09cca2e241ull, 0x5016e397f2715a72ull,
    } },
    { {
        0x0000000000000000ull, 0xd0f0ec9eb43e8078ull, 0xe9af6bb3a3e27445ull,
        0x22c2fd93a0cc7b0cull, 0xff9feaf726478cc7ull, 0x0cfb1c4ef0868ae9ull,
        0xd0baff9db35d4771ull, 0xb25659b09d75b9abull, 0xd6583a88e91402feull,
        0x7d0a9163cedc91e3ull, 0x5409eccb9a59188aull,
    } },
    { {
        0x0000000000000000ull, 0xd43b4096043bde02ull, 0xc9dd90522bbe5c1eull,
        0xd729f2e8831c08d2ull, 0x375b55a9852b0104ull, 0x06ed0e6f9304bb74ull,
        0x76e1cf03c67e0b76ull, 0x27fe917ee8fa3918ull, 0xd2d480637e8835daull,
        0x51999ba4faa8a267ull, 0x660c931f06a49cb3ull,
    } },
    { {
        0x0000000000000000ull, 0xd792d8530d3da531ull, 0x2b5abcb3ceac1e52ull,
        0xe089715c388a0bf0ull, 0xfa5228daee11a78bull, 0xde4bdf2a7433c4d6ull,
        0xf831fa4b3b915edcull, 0x707e72d0ea9721ffull, 0x717bead13e084f21ull,
        0x86ea39d52dbf04b2ull, 0xa6432d3de2fb239bull,
    } },
    { {
        0x0000000000000000ull, 0xdaf7e94f9261313dull, 0x5fd7d70a5ed5757dull,
        0xbf3937cd1e7c0d66ull, 0x0c41d72559fb5c14ull, 0xe0efab09e411477dull,
        0xe5c0892d7eb9759bull, 0x92a15d8be151e834ull, 0xd6768b9f0fca4fb9ull,
        0x0752e6967a53247eull, 0x1cfd16c5eba98e80ull,
    } },
    { {
        0x0000000000000000ull, 0xde6aa9dcebdb100bull, 0x56a61a9a32d7cd25ull,
        0x05a25bdc4fa4ef61ull, 0x4110ed71c43d6b85ull, 0xb20d71c5983b1697ull,
        0x1c085c0d40b1e1a4ull, 0x9406dddcb8a65adeull, 0x75675acce4dd303dull,
        0xb55622d847f07cfdull, 0x3c4bc1cb20a37618ull,
    } },
    { {
        0x0000000000000000ull, 0xe1eb51276c110c3cull, 0x3eb1269f2f5d4afaull,
        0xbd8029f1b77328d9ull, 0xd41b38c7b22b96beull, 0x3ea8ca61aae2cbf2ull,
        0x13401ef8adc5066aull, 0xebb8902d28989e6bull, 0x783aa01f94c6a07aull,
        0xb941e52452a2e52cull, 0x21b2bdf674ec7bfcull,
    } },
    { {
        0x0000000000000000ull, 0xe57a1739d263ec94ull, 0x8222e86239e16e53ull,
        0xc1a024e7f65a6800ull, 0x23c4b40e798839d7ull, 0xf956f95e39ce8f29ull,
        0x5cff95388e063ed4ull, 0x33a5875014cb9198ull, 0xef286e031e32462bull,
        0x9d74fdd795710d7cull, 0xf6e3280b13bd1e6cull,
    } },
    { {
        0x0000000000000000ull, 0xe9173500cbe0159aull, 0xa3084a1ddd389d31ull,
        0x896649d387b05001ull, 0x69bec3cd74b6929aull, 0x389628debe98594bull,
        0x12b8561ad57a4dafull, 0x624838e0227ed896ull, 0x2de3a7f798b61480ull,
        0x7c3014e3fe1adf50ull, 0x31a82d8b06c606daull,
    } },
    { {
        0x0000000000000000ull, 0xecc2e44e820d18c3ull, 0xcc6f189c52b0b365ull,
        0xb6b4036c619f8f7cull, 0x0627040b0a6c728bull, 0x55d103c7d6f023e5ull,
        0x39b739f1e425fab7ull, 0xd2f22026e841e0c2ull, 0xa8e9d85d0db0ed77ull,
        0xe68defb1c22e0e08ull, 0x28e526a2516b9c20ull,
    } },
    { {
        0x0000000000000000ull, 0xf07d5fde38151e72ull, 0xf18ff03049ac5d7eull,
        0xa18e81673270e30bull, 0x6a76da7f924bd6a3ull, 0xa6f88672ed000f7aull,
        0xe720a9eff8618283ull, 0xab3e7c4477a8b7c4ull, 0x7b55e983da219097ull,
        0xa897ad6ff9ac56f8ull, 0xe52084a7708fd03bull,
    } },
    { {
        0x0000000000000000ull, 0xf446e357f67dfd8eull, 0x33bd6c7d23c684ecull,
        0x27a8017f63ddfceeull, 0xdfb91569e87db05full, 0x21e1fb2ed7e9a9b2ull,
        0x574cb675992d3946ull, 0x853f806cf99b4fb2ull, 0x335ae5f62922712full,
        0xe6fb04d29515d919ull, 0xb5f0aa971122a57full,
    } },
    { {
        0x0000000000000000ull, 0xf81fab5445aebc8aull, 0x58055fcbbb139ae8ull,
        0xe0686ad0022ea30aull, 0xa6272c6f84035f5bull, 0xa8a574c7a758499dull,
        0x1eb6a6d5c7e78551ull, 0x66bee9853cccc1b6ull, 0x777dff7fc18a8e5dull,
        0x0def65c058cf4ce4ull, 0x658811b5ddb72423ull,
    } },
    { {
        0x0000000000000000ull, 0xfc07f55ff77d2493ull, 0xe885eeaa756ad523ull,
        0x135569ad22bfc4bfull, 0xd6fe09972fc98660ull, 0xceb27511b2713b7eull,
        0xa0e11c69efd3a90full, 0x25f7c2ef279fd542ull, 0x5ae185cba30f6f6dull,
        0xb0b865173ce6148full, 0x4f54a1f721804d98ull,
    } },
    { {
        0x0000000000000001ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull,
    } },
    { {
        0x0000000000000001ull, 0x04080ab55de3917aull, 0xb864b3e9044e6b45ull,
        0x6f21041f46276ecbull, 0x06a421c8bd85d6b8ull, 0xce700e8f16fe0318ull,
        0xb3274ff9356675fdull, 0x0e661a10682b6250ull, 0xe7ea8bc18be747b9ull,
        0xfeb525cad41531eeull, 0x1b597d0a041c2a5eull,
    } },
    { {
        0x0000000000000001ull, 0x08205601127ec98eull, 0x0bd083aba80c97a6ull,
        0xaa5017852446806bull, 0x13fdf317f61860ecull, 0xb8ee41e5f3d34399ull,
        0x56fcd31c6db4bddaull, 0xc01ff520b1919ebcull, 0x2b43604bf4bc0986ull,
        0x923bc2f026617796ull, 0x3b4c222b1aa15e7aull,
    } },
    { {
        0x0000000000000001ull, 0x0c49236829e8bc29ull, 0x2cfe63d64b295ea1ull,
        0xda758b460877c903ull, 0x650604546d3fa723ull, 0xd534ea04e63e3fddull,
        0x6d3f1128dc70daf6ull, 0xb0a63bf72db287e0ull, 0x4c80e232cbe075d1ull,
        0xe591d3e6397d69acull, 0xa95490e24733c891ull,
    } },
    { {
        0x0000000000000001ull, 0x1082b577d34ed7d5ull, 0xb1a019e225c9a951ull,
        0xba29557587c246f8ull, 0xc497d80dde7f9e47ull, 0xa5e9dc384baf5430ull,
        0xade65eea82195eeaull, 0x894368618a85086dull, 0x29a799ed87d8eee2ull,
        0xf4775a4386c7d351ull, 0xf06014e787199b24ull,
    } },
    { {
        0x0000000000000001ull, 0x14cd4fc989cd6455ull, 0x5ea19c6e279c5e0aull,
        0x6409a56a4a4b216bull, 0x898c0ff7187a0f57ull, 0x410cf72e2507bdd9ull,
        0xfe0c2b185c9be795ull, 0xd7044fe3d5ce6c07ull, 0xd646773e8b04e2a3ull,
        0x7a2a61da8344db62ull, 0x3f600a78d3dba111ull,
    } },
    { {
        0x0000000000000001ull, 0x192937074e0cd689ull, 0x3d18cdba80eabc29ull,
        0xe7b47b51d4d864e8ull, 0x084c3a11ea07b0edull, 0xefb4ead85c3bfa2eull,
        0x4f7a44bf94ef2124ull, 0xe7cf55c347c90b9aull, 0xe9cbf48cea987271ull,
        0xe92f2041b5322ac1ull, 0xfd46bd947fd2e011ull,
    } },
    { {
        0x0000000000000001ull, 0x1d96b0eff0e793d1ull, 0x58f49a640d8602beull,
        0xec5365b4d472245full, 0xe128d97389484990ull, 0xe0af2590f7fd2ecdull,
        0xe9017c00882c91fdull, 0x5b17ff6d583307e3ull, 0xd7242d45c39c0d17ull,
        0x05dc9b8826aa9f4cull, 0x39bb4a1ab9c4f902ull,
    } },
    { {
        0x0000000000000001ull, 0x2216045b6f5ccf9cull, 0xed688384e06b8d42ull,
        0x78bf0c84a957057dull, 0x776b61e502312cd9ull, 0x787700747515eb76ull,
        0x9de3228859c3c304ull, 0x2f00e5d3de7c4732ull, 0x14b09fc6256b5cc2ull,
        0xe75c80d82b64f9baull, 0x7ae47b6ff11cacc6ull,
    } },
    { {
        0x0000000000000001ull, 0x26a7793f601642b5ull, 0xd730c0089a0e0b24ull,
        0xcec78fd0c6ad8070ull, 0xefab208edf2b3a4dull, 0xb574780a2471cd46ull,
        0x298b93d74fc393a0ull, 0xe6ba45ae0a73bb69ull, 0xa774db23009888fdull,
        0x63f04062a5d3f191ull, 0xd170ac4b1dcd0347ull,
    } },
    { {
        0x0000000000000001ull, 0x2b4b58b372c79501ull, 0x3767c0c59d7d934aull,
        0x6542ec4461ea8a1dull, 0xa474d7d937972ef0ull, 0xbda32c2e1b745669ull,
        0xf5c5138ebb7631a2ull, 0x71f1b05b09056f02ull, 0xea35253e0caafc7full,
        0xfbcf1915b889f169ull, 0x7d4e2194610594f9ull,
    } },
    { {
        0x0000000000000001ull, 0x3001ecf601af700bull, 0xd5c89634fff557c6ull,
        0xe8b1333eec8093e3ull, 0xaa748f286baa0b3bull, 0x6caed0efbd6bfefcull,
        0x3b2fde79b64803a6ull, 0x087cc3f0515238f0ull, 0xb8addc0e2da836ecull,
        0xaf1676a965857bc8ull, 0x5cc3258cbea3c073ull,
    } },
    { {
        0x0000000000000001ull, 0x34cb8170b58352d4ull, 0xe0c48cb7c6649345ull,
        0x08e6b0a713048f18ull, 0x461b695be2e8d011ull, 0x8e77200d60439f08ull,
        0x20dcaf6c3efe2008ull, 0x695116a649e348a5ull, 0x950b9e970fba68deull,
        0x14dfc6d1adcb30bbull, 0x97ca96e6a7840598ull,
    } },
    { {
        0x0000000000000001ull, 0x39a862bd3c1065f7ull, 0x469e72f43f077551ull,
        0x4cc9ba2095e8d5e9ull, 0x667dc78acb5bcb72ull, 0xdeaf6d84a87c63aeull,
        0xc3aaf2d81b70abf7ull, 0x814edf1738aaeb8cull, 0x9cda4d797f5946f2ull,
        0x321d4dcf8dc57e9cull, 0xe866495e312e88ffull,
    } },
    { {
        0x0000000000000001ull, 0x3e98deaa11dcbaa3ull, 0x77bdc040c05156d7ull,
        0x577607602144b394ull, 0x479e48e979df08c2ull, 0x7b739bd534c03aa2ull,
        0x484e79ec1d16d7bfull, 0x6ed57befba92ea14ull, 0xd9f992cb8336538full,
        0x494037574f3b0955ull, 0xe81269c3b8cb72f5ull,
    } },
    { {
        0x0000000000000001ull, 0x439d443f5f158ee3ull, 0xa4d178ca5bd3e80full,
        0xe90c7bf9cfffff21ull, 0x8644f7da7afc6ba2ull, 0x0ea27d45ee0ff6bbull,
        0xed19c6fa67cc61e5ull, 0xce1e725c706128bdull, 0x5ca43f98af457f18ull,
        0x2f89aeca29f7c2b8ull, 0xfb78b018a460ea62ull,
    } },
    { {
        0x0000000000000001ull, 0x48b5e3c3e8186676ull, 0x7bc3b69baabe534eull,
        0xc43887164bbe2b0aull, 0x993e8cf15a620bebull, 0xaf42e6764e4dcdd2ull,
        0xea54de5e35c4e753ull, 0xd8b580404697c3bbull, 0x339c5d654ee46c7eull,
        0x42f37a3e223b2cf8ull, 0xdacb81bfcd62df63ull,
    } },
    { {
        0x0000000000000001ull, 0x4de30ec211e6013bull, 0x5223eca17126a038ull,
        0x30a701aa4d36afdeull, 0x8db9c6c9900ea955ull, 0x4ed440db2ca292faull,
        0xffb2564b4fad6bd1ull, 0xda785e458dda787bull, 0x7f24694c558ef29dull,
        0x621915dc9977802full, 0x56a9e793fdf8f052ull,
    } },
    { {
        0x0000000000000001ull, 0x5325180cfacf76caull, 0x2d982992369fb64eull,
        0xc646587d37f41422ull, 0x6f50910fee39ea7eull, 0x8f104972f6003fa6ull,
        0xd8c03ab52075422full, 0x7c7bac50a9db71cdull, 0x24a5efb192f9da57ull,
        0x081390bafd3ed751ull, 0x766450a8b3d5ea5bull,
    } },
    { {
        0x0000000000000001ull, 0x587c53c5a7af0276ull, 0x1d27802f26de5f41ull,
        0x8835c042453bbe29ull, 0xc15108e2cded6844ull, 0xaf71ba4434dffb01ull,
        0xa127acf032cc9acbull, 0x3ea54c5f42db8254ull, 0x553427966edb2bb1ull,
        0xb85e1408d1676c88ull, 0xd6b95eccf539c6afull,
    } },
    { {
        0x0000000000000001ull, 0x5de9176045ff53b5ull, 0x13246531754403c2ull,
        0x9db2c2f00cf3270bull, 0xe2032d5f422f830aull, 0x6abeea8a026f5222ull,
        0xeeed016c06418499ull, 0xa7ee5c66622fe6e3ull, 0xe2f87458434546dbull,
        0x0c012b56f3529eb7ull, 0x35cb29278743e147ull,
    } },
    { {
        0x0000000000000001ull, 0x636bb9a9832584d2ull, 0x730c7dc9233c2623ull,
        0xd0ec2842d41014efull, 0x560fc572dd8a86cfull, 0xaa39e0e4dcc01d16ull,
        0xa5e164a253dd45e5ull, 0x37c1ae7fefe30472ull, 0xb5c5af731f5a8031ull,
        0x4f73029c8251a80full, 0x7c1d58890f0abf04ull,
    } },
    { {
        0x0000000000000001ull, 0x690492cbf9432cfdull, 0xaf98105237a74b30ull,
        0xb936a6273bc12eedull, 0xb2cbd9aac7537b11ull, 0xac71155ea99b5e1eull,
        0xb4301c9cce450da6ull, 0x14b0d67159f31562ull, 0x7167e5bb82f3baf3ull,
        0xfbef4d64072b6e65ull, 0x866e1f43159dfe3cull,
    } },
    { {
        0x0000000000000001ull, 0x6eb3fc55b1e75b49ull, 0xd64cdddcbf31037full,
        0x5cef67b0dce1090dull, 0x15c9111a9b2a495cull, 0x8741d07aecaa346dull,
        0x0ae1402a44bc4bbbull, 0x1c5920005286f5adull, 0xc0c6a215a5be1e2eull,
        0x5e1fe9de0f3ba565ull, 0xd6a19706eb68253dull,
    } },
};

// The row count of both sinTable and cosTable, valid j being 0 to 26. Reduction by pi/2 to the
// nearest k leaves |r| at most about 0.7854, or 25.1 steps of 1/32, so the nearest j is at most 25
// and row 26 is margin; the remainder after subtracting j/32 is at most 1/64. Negative j has no
// rows: sin(-y) = -sin(y) and cos(-y) = cos(y) cover that half. Row j of both tables belongs to
// the same angle, so their squares must add up to 1 within rounding, a quick check after an edit.
// Row 8 of sinTable is sin(0.25), about 0.2474.
inline constexpr int trigTableSize = 27;

// sin (j/32) for j = 0 ... 26
inline constexpr Words sinTable[] = {
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull,
    } },
    { {
        0x0000000000000000ull, 0x07ffaaabbbba1ba3ull, 0x2bf904ddb51e4655ull,
        0xe5790d2ec611113cull, 0x7c1015915a7ebde5ull, 0xb1e32374df450ee3ull,
        0xcc5797feb8e9f930ull, 0x58df22c8855bd545ull, 0x144d32b9d76c7aa2ull,
        0x258f0365fa92f8d4ull, 0xa6030f370cc2644dull,
    } },
    { {
        0x0000000000000000ull, 0x0ffd557776a76d5aull, 0x5d259b2f692d4acaull,
        0xfb074dfbb9cbf2d7ull, 0xc2fd5380d8b57b62ull, 0xccb76f0a50480352ull,
        0x7df2b307f05f828cull, 0x707140fbeb2f7c1dull, 0x89187c077e56278aull,
        0xcb583a4596f19a00ull, 0x78296297c5a0de7eull,
    } },
    { {
        0x0000000000000000ull, 0x17f701032550e41aull, 0xfc2d1800501a1007ull,
        0xe59085f4c393f5aaull, 0xcdeae791db21f7efull, 0x0a60fc191adeb42cull,
        0x27c6f292a4e4c850ull, 0x669ee14c77b2a1c0ull, 0x9e5c45f00566391dull,
        0xfc9fb9d6bda60cadull, 0x6ba1994728ed8b5dull,
    } },
    { {
        0x0000000000000000ull, 0x1feaaeee86ee35caull, 0x069a86721f89f85aull,
        0x5995027b5e671884ull, 0x007995f059fd631eull, 0xd190d5451ad10ae2ull,
        0x9c828f90497e9b70ull, 0xe5bd5ed0427dc1a3ull, 0xfa68567cc3450e07ull,
        0xa69c919c6c96888bull, 0x3702f2faac4dec0bull,
    } },
    { {
        0x0000000000000000ull, 0x27d66258bacd96a3ull, 0xeb335b365c87d594ull,
        0x38c5142bb56a489eull, 0x9b8db9d36234ffdeull, 0xbb6bdc22d8e715c9ull,
        0x946c7b36c9a382baull, 0x101fee1a97cc631aull, 0x945bf5675303bf5bull,
        0x1dbee581bd534ab5ull, 0xef995402dee40d73ull,
    } },
    { {
        0x0000000000000000ull, 0x2fb8205f75e56a2bull, 0x56a1c4792f856258ull,
        0x769af396e0189ef7ull, 0x2c05e4df59a6b00eull, 0x4b44a6ea5151ea43ull,
        0xad4158c37b858240ull, 0x9420aa30392a9edfull, 0x432de451cebbb957ull,
        0x2ffb6c180a6edf10ull, 0xd9be3dd6ef91b3aaull,
    } },
    { {
        0x0000000000000000ull, 0x378df09db8c332ceull, 0x0d2b53d865582e45ull,
        0x26ea336c768f68c3ull, 0x2b496c6d11c1cd24ull, 0x1bb9f1da5232ea30ull,
        0x2bc1ba1f6c3015acull, 0xd8ee03d60dabe8baull, 0x271dbe0e3f3dbaa9ull,
        0x4548b927ab5ab64aull, 0x5c354c28465f0976ull,
    } },
    { {
        0x0000000000000000ull, 0x3f55dda9e62aed75ull, 0x13bd7b8e6a3d1635ull,
        0xdd5676648d7db525ull, 0x898d7086af9330f0ull, 0x3c7f285442a81914ull,
        0x2b800c5350b49ce5ull, 0xbd2a7e39ab3570d8ull, 0x06ae637d4067fb09ull,
        0xefb5415f198a89cbull, 0xd5de8857285c139aull,
    } },
    { {
        0x0000000000000000ull, 0x470df5931ae1d946ull, 0x076fe0dcff47fe31ull,
        0xbb2ede618ebc6078ull, 0x21f8462b639e1f42ull, 0x98b5ae87fd335d10ull,
        0x3ff98c3563a979d9ull, 0x2aaa9b548ccb2f71ull, 0xdbf41cea2bf07d16ull,
        0xc28accaa2c445910ull, 0x14fc6498f8794226ull,
    } },
    { {
        0x0000000000000000ull, 0x4eb44a5da74f6002ull, 0x07aaa090f0734e28ull,
        0x8603ffadb3eb2542ull, 0xa46977b105f85471ull, 0x28036dcf7f010355ull,
        0xb681775470f66468ull, 0x360ab090f0f69a78ull, 0x848bc08ebcee4138ull,
        0x9a0fca3956b1ac3eull, 0x6416304c4cc62cdfull,
    } },
    { {
        0x0000000000000000ull, 0x5646f27e8bd65cbeull, 0x3a5d61ff06572290ull,
        0xee826d9674a00246ull, 0xb05ae26753cdfc90ull, 0xd9ce81a7d0222eb0ull,
        0xff87526254d27068ull, 0x517aba320a2d8a5cull, 0xf1adb65dd1ef3f4dull,
        0xe6806e208efa3ac5ull, 0xe5fba6a6ea98dedeull,
    } },
    { {
        0x0000000000000000ull, 0x5dc40955d9084f48ull, 0xa94675a2498de5d8ull,
        0x51320ff5528a6afbull, 0x3f2e24de240fce6cull, 0xbed1ba0ccd613334ull,
        0xa220f61638e8398aull, 0xc2e6fd73a878b922ull, 0x1d01d8eb13d01836ull,
        0xe49ea260a6f281b5ull, 0x8e61be547700ea3bull,
    } },
    { {
        0x0000000000000000ull, 0x6529afa7d51b1296ull, 0x31ec197c0a840a11ull,
        0xd7dc5368b0a47956ull, 0xfeb285caa8371c46ull, 0x37ef17ef01b5b58cull,
        0xcdf402b910c921a4ull, 0x6c52462fe1b96fbaull, 0xfb52518f4a1d9b4cull,
        0x31330d23ad836757ull, 0x9e8d617b17d11472ull,
    } },
    { {
        0x0000000000000000ull, 0x6c760c14c8585a51ull, 0xdbd34660ae6c52acull,
        0x7036a0b40887a0b6ull, 0x3724f8b4414348c3ull, 0x063a637f4575b527ull,
        0x6a5106631df095aeull, 0x6f11cfc96ea5fc1aull, 0xd9916eb19b9e9111ull,
        0xdf8287cde3873c7dull, 0x9f614a633f3d2c28ull,
    } },
    { {
        0x0000000000000000ull, 0x73a74b8f52947b68ull, 0x1baf6928eb3fb021ull,
        0x769bf4779bad0e3aull, 0xa9b1cdb75ec60aadull, 0x9fc63ff19d537b9eull,
        0x6144dfe41734b856ull, 0x57be7e22efdd5c62ull, 0xf59044e2266052edull,
        0xd94f306af5d4bd0aull, 0x2b8a78d5ddd9203bull,
    } },
    { {
        0x0000000000000000ull, 0x7abba1d12c17bfa1ull, 0xd92f0d93f60ded99ull,
        0x92f45b4fcaf13cd5ull, 0x8b303693d2a0db47ull, 0xdb35ae8a3a9cfb75ull,
        0x5cfe8e992ebbf6ccull, 0x0d0467b80f56236eull, 0xd296299de88eb7cfull,
        0xe3c22408a2f47178ull, 0x731f0bd4a95e5368ull,
    } },
    { {
        0x0000000000000000ull, 0x81b149ce34caa5a4ull, 0xe650f8d09fd4d6aaull,
        0x74206c32ca951a93ull, 0x074c83b2d294d25dull, 0xbb0f7fdfad2b5f44ull,
        0x313a47469e178116ull, 0xb38e89d6f6997e46ull, 0x2528d66400295bfbull,
        0x41a723985e481778ull, 0x8e88965987d794dfull,
    } },
    { {
        0x0000000000000000ull, 0x88868625b4e1dbb2ull, 0x3133101330225272ull,
        0x00c143a5cb16637cull, 0xb7daf8ade82459ffull, 0x2e98511f40ffbb9cull,
        0x9d924d29d9fd2440ull, 0x9baa1442fe02182full, 0x180793756c6f18b2ull,
        0xc0300b902e5d8410ull, 0x4f044b29de51bebaull,
    } },
    { {
        0x0000000000000000ull, 0x8f39a191b2ba6122ull, 0xa3fa4f41d5a3ffd4ull,
        0x21417d46f19a2223ull, 0x0a14f7fcc8fce5c7ull, 0x5b4b28b29d128af3ull,
        0x9f89545050da2540ull, 0x2d9ea398947a01b2ull, 0xb5fcad13f3f0a1bbull,
        0xbf70affde3c4be9dull, 0x21689cffb6055076ull,
    } },
    { {
        0x0000000000000000ull, 0x95c8ef544210ec0bull, 0x91c49bd2aa09e851ull,
        0x5fa61a156ebb10f5ull, 0xf8c232a6445b61ebull, 0xf3c2ec268f90401full,
        0xe80594be05125480ull, 0xefd5aff7c52be852ull, 0x27f8d5f0e5cdc91dull,
        0xde759e14f92ebdf0ull, 0x6c5851333ab9d457ull,
    } },
    { {
        0x0000000000000000ull, 0x9c32cba2b14156efull, 0x05256c4f857991caull,
        0x6a547cd7ceb1ac8aull, 0x8e62a282bd7b9183ull, 0x648a462bd045cab1ull,
        0x8f14cad524f1dd6bull, 0x952e6f6a8d9242b0ull, 0xd6d14ec2307cd9e6ull,
        0x23cba554361d1046ull, 0xbdb184e69204a05full,
    } },
    { {
        0x0000000000000000ull, 0xa2759c0e79c35582ull, 0x527c32b55f5405c1ull,
        0x82c66160cb1d9eb7ull, 0xbb0b7cdf4ad66f31ull, 0x7bda4332914f1901ull,
        0x6ca11f4093f211d4ull, 0xef29ee5f973634beull, 0xb70ff3add517276eull,
        0x5953d86688305cc1ull, 0xb7e285f16967127eull,
    } },
    { {
        0x0000000000000000ull, 0xa88fcfebd9a8dd47ull, 0xe2f3c76ef9e24399ull,
        0x20f7e7fbe735f8bcull, 0xc985491ec6f12a2dull, 0x4214f8cfa9975ce8ull,
        0x1a0fe34d72ac7226ull, 0xff9d7a6e55430115ull, 0x6525549f215eddceull,
        0xe1664007efa4a395ull, 0xf1eed1c0291c2bbaull,
    } },
    { {
        0x0000000000000000ull, 0xae7fe0b5fc786b2dull, 0x966e1d6af140a488ull,
        0x476747c2646425fcull, 0x7533f532cd044cb1ull, 0x0a971a49a6a40f98ull,
        0xef13e9a827e858eeull, 0xe7c8e05106f81956ull, 0xb53cadf4f5459f68ull,
        0x988fd59ebaa33593ull, 0xaf419799e64d7718ull,
    } },
    { {
        0x0000000000000000ull, 0xb44452709a597529ull, 0x05913765434a59d1ull,
        0x11f0433eb2b133f7ull, 0xd103207e2aeb4aaeull, 0x111ddc385b30f6abull,
        0x539ad8d92b4ae134ull, 0xb5536120eb08228full, 0x6f114a27efb95d69ull,
        0x7373ca7c089039d5ull, 0x2824f2d8abad4678ull,
    } },
    { {
        0x0000000000000000ull, 0xb9dbb406f52bbeddull, 0xb7cf923ed5def1b6ull,
        0xd3d38b259ea8ead4ull, 0xf00dc5735c1481a1ull, 0x4b4f79041a0bbabfull,
        0xedf3484f176c085bull, 0x45fb973c5163a44dull, 0x3005c74d4f3f1168ull,
        0xb2a3759da3b58670ull, 0x0e920f6552cd6088ull,
    } },
};

// cos (j/32) for j = 0 ... 26
inline constexpr Words cosTable[] = {
    { {
        0x0000000000000001ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull,
    } },
    { {
        0x0000000000000000ull, 0xffe000aaa93e9589ull, 0x576da4ec94946fb9ull,
        0x419c52ed4a661fc5ull, 0x79a38edb178307b4ull, 0xc062a31287eae02aull,
        0xf252a14ba918e8cdull, 0xfc753c970403f94bull, 0x4d44035bb371a8acull,
        0x2b1b8482670f22e7ull, 0x85d6503e4c229c79ull,
    } },
    { {
        0x0000000000000000ull, 0xff800aaa4fa69a65ull, 0x070f73284de215b8ull,
        0xf80466e85a2928bdull, 0xfff062e6c3e646d1ull, 0xb609267a342fe205ull,
        0x383c3ab7db02969cull, 0xa116e80b8283e803ull, 0xccd95f9da4b2a421ull,
        0x86f62731fb825705ull, 0x416020384a0e45f8ull,
    } },
    { {
        0x0000000000000000ull, 0xfee035fbf35cda63ull, 0x2056a6bf1b6b28dfull,
        0xc3813d8eb961faadull, 0xf56a11fed817f7afull, 0xdfef1c85ef3f03ffull,
        0x6ffb549f01b35920ull, 0xdacc91af53e6ac1aull, 0x629120d076835799ull,
        0x2b22b9525ac5a313ull, 0x4f06a287ccbf3c85ull,
    } },
    { {
        0x0000000000000000ull, 0xfe00aa93eade9b6dull, 0x1e6a129df6f18ce5ull,
        0x649bab98783f8310ull, 0x962ddb33e7026cf1ull, 0x3493560741c56b3bull,
        0xb1146ebf6b128c15ull, 0xf2a448346d2a89eaull, 0x65f0ab60b7a7f8bbull,
        0x0f28806db5912d38ull, 0x6509c28b954bd6b8ull,
    } },
    { {
        0x0000000000000000ull, 0xfce1a053e621438bull, 0x6d60c76e8c45bf0aull,
        0x9dc71aa16f922accull, 0x10e95144ec796a24ull, 0x9813c9cb649ac8f6ull,
        0xa5a9a65c271485b0ull, 0x269f96c0f9e8c865ull, 0x3b42368873c8905full,
        0xcf0afacb25c0245dull, 0x0408d18709eae33cull,
    } },
    { {
        0x0000000000000000ull, 0xfb835efcf670dd2cull, 0xe6fe7924697eea13ull,
        0xea358867e9cdb389ull, 0x9b783f4f9f43aa56ull, 0x26e8b67b3bc76154ull,
        0x8c62b2e5f914f757ull, 0x92950edba7ac174bull, 0xb36ec3def29c7c34ull,
        0xee84ef8196b141b0ull, 0xb271972e6f64fd3aull,
    } },
    { {
        0x0000000000000000ull, 0xf9e63e1d9e8b6f6full, 0x2e296bae5b5ed9c1ull,
        0x1fd7fa2fe11e09fcull, 0x7bde901abed24b63ull, 0x65e72f7db4ec686eull,
        0x311495c317a36a41ull, 0x0d26d43853b9335cull, 0x508dd12362fca407ull,
        0xaf945024a9a10d81ull, 0x197ec082717e640bull,
    } },
    { {
        0x0000000000000000ull, 0xf80aa4fbef750ba7ull, 0x83d33cb95f94f8a4ull,
        0x1426dbe79edc4a02ull, 0x3ef9ec13c944551cull, 0x0795b84fee16d0b2ull,
        0x3a867cc46bb135bfull, 0x2bbdaa009c7761bcull, 0x2b7c56213295498aull,
        0x48986a09af6de116ull, 0x04bb5812bda011ecull,
    } },
    { {
        0x0000000000000000ull, 0xf5f10a7bb77d3dfaull, 0x0c1da8b578427832ull,
        0x80d01ce3c0f82baeull, 0x3b9d623c168d2e7cull, 0x29977994451a7da4ull,
        0x74d7a2294fadab99ull, 0x25331b20b36a1f04ull, 0xcb4f5054fa289398ull,
        0x4947778f24a5e5a8ull, 0x83cbe64f2f86f959ull,
    } },
    { {
        0x0000000000000000ull, 0xf399f500c9e9fd37ull, 0xae9957263dab8877ull,
        0x102beb569f101ee4ull, 0x495350868e5847d1ull, 0x81d50d3cca275d90ull,
        0x10c39d7dbc24ee60ull, 0xec828b072edf9702ull, 0xf0b5b03ec51a72d2ull,
        0x060f22779f1aecdfull, 0x50c7809f43ac00d7ull,
    } },
    { {
        0x0000000000000000ull, 0xf105fa4d66b607a6ull, 0x7d44e04272520443ull,
        0x5142ac8ad54dfb09ull, 0x07a4f6b56b06d98eull, 0xe60f19e557ae7419ull,
        0xc26749c2b2ca036dull, 0x12a5296f29a4d642ull, 0x1228f67f7f3b6732ull,
        0x597aefd28f28a6c8ull, 0x406a1b0b21e3fd1full,
    } },
    { {
        0x0000000000000000ull, 0xee35bf5ccac89052ull, 0xcd91ddb734d3a47eull,
        0x262e3b609db604e2ull, 0x17053803be0091e7ull, 0x6daf28a89b7d0d8full,
        0x7c4dac0762c52030ull, 0xe149686016a758baull, 0x6cc0feb667a74c0dull,
        0x17ec23163a1d081cull, 0x82033cb0e7e7d263ull,
    } },
    { {
        0x0000000000000000ull, 0xeb29f839f201fd13ull, 0xb93796827916a78full,
        0x15c85230a4e8ea4bull, 0x21558265a14367e1ull, 0xabb4c30695a71665ull,
        0x05545e05c516131cull, 0x679525f5dcc1f95dull, 0x0057d360b303e4b2ull,
        0xa0d7d4d2ac5a5dcaull, 0xebdb7aba748157a6ull,
    } },
    { {
        0x0000000000000000ull, 0xe7e367d2956cfb16ull, 0xb6aa11e5419cd005ull,
        0x7f5c132a6455bf06ull, 0x4297e6a76fe2b72bull, 0xb630d6d50ff8d974ull,
        0x387fc8acad884424ull, 0xa6c9351e5e335ae9ull, 0x7df537d29b0f9a6full,
        0x8f1017dcf7449074ull, 0x9e2f1b5c115bcc7bull,
    } },
    { {
        0x0000000000000000ull, 0xe462dfc670d421abull, 0x3d1a15901228f146ull,
        0xa0547011202bf5abull, 0x01f914431859aef5ull, 0x77966bc4fa4a2e1aull,
        0xc81f5b04416e19caull, 0x7553e76672b932d9ull, 0x03e56c2e3a89e3c9ull,
        0x1fe6f62c4f42e7aeull, 0x2854f7bcdfa1824dull,
    } },
    { {
        0x0000000000000000ull, 0xe0a94032dbea7cedull, 0xbddd9da2fafad985ull,
        0x56566b3a89f43eabull, 0xd72350af3e8b19e8ull, 0x01204d8fe2efe077ull,
        0xf80079908adf28edull, 0x005ab15efa33e62full, 0x72a25e5bc53ccdbfull,
        0x8852aec3bd1729ffull, 0xb5bbbbd960fc2dc7ull,
    } },
    { {
        0x0000000000000000ull, 0xdcb7777ac4207051ull, 0x68f31e3eb780ce9cull,
        0x939ecada62843b54ull, 0x522f5407eb7f21e5ull, 0x56059fcd7341e221ull,
        0x0c1fec740d0e08c3ull, 0x1b6b633a657b211full, 0x893b43359be67be1ull,
        0x56f656395670fb75ull, 0xedd70bc85f981867ull,
    } },
    { {
        0x0000000000000000ull, 0xd88e820b1526311dull, 0xd561efbc0c1a9a53ull,
        0x75eb26f65d246c57ull, 0x44b13ca26a7e0fd4ull, 0x2556da843c87146cull,
        0xd45fa91ad4862d5cull, 0x20f45700d911d9cbull, 0x98e8c78654ad6bcdull,
        0x901997011efcfd3dull, 0xe3156f4c593a47f1ull,
    } },
    { {
        0x0000000000000000ull, 0xd42f6a1b9f0168cdull, 0xf031c2f63c8d9304ull,
        0xd86f8d34cb1d5fccull, 0xb68ca0f2241427fcull, 0x18d1fd5bbdfe1ac9ull,
        0x85c651f169ee9a34ull, 0xd9708ec17a5ecf8eull, 0xd9a725f490efd895ull,
        0xa3ebefd21b7960c5ull, 0x1cd6a41ce00b117cull,
    } },
    { {
        0x0000000000000000ull, 0xcf9b476c897c25c5ull, 0xbfe750dd3f308eafull,
        0x7bcc1ed00179a256ull, 0x870f4200445043dcull, 0xdb1974b58789424cull,
        0x676aac6bbab40852ull, 0x78e48ebc3d3e077full, 0xd1537178228bcc6full,
        0x58df8d78de103ac8ull, 0x76b26b1de2b9f970ull,
    } },
    { {
        0x0000000000000000ull, 0xcad33f00658fe5e8ull, 0x204bbc0f3a66a0e6ull,
        0xa773f87987a780b2ull, 0x43d7be83b3db1448ull, 0xca0e0e62787a6268ull,
        0x0acc4600b0493a9cull, 0xb25c3ad921d4b453ull, 0xfb375501d1df7c8full,
        0x155fef191c5b749cull, 0xc8fed5db68736295ull,
    } },
    { {
        0x0000000000000000ull, 0xc5d882d2ee48030cull, 0x7c07d28e981e3480ull,
        0x4f82ed4cf93655d2ull, 0x365389b716de6ad4ull, 0x4676a1cc5da0ddddull,
        0xe989634129d5350aull, 0x02336e0f8dbe2d11ull, 0x122b6b60d1b06f8bull,
        0x2b7190a6499cf19dull, 0x1ad326f1ad789019ull,
    } },
    { {
        0x0000000000000000ull, 0xc0ac518c8b6ae710ull, 0xba37a3eeb90cb15aull,
        0xebcb8bed4356fb50ull, 0x7a48a6e97de9aa6dull, 0x9660116b4361b8ccull,
        0xfb6290b1e2f2afa8ull, 0x9e2eb1dd27ed8b40ull, 0x4148ab976db6a625ull,
        0x55fc77f7dae799ccull, 0x85079f3c61521ba8ull,
    } },
    { {
        0x0000000000000000ull, 0xbb4ff632a908f73eull, 0xc151839cb9d993b4ull,
        0xe0bfb8f20e7e44e6ull, 0xe4aee845e35575c3ull, 0x106dbe6fd069f9b5ull,
        0xcc891f2dd8e7df66ull, 0x1fa13c555304c25dull, 0x94980cc78c9582b2ull,
        0x03bbc7be37c8d3adull, 0x420d95f075e0424aull,
    } },
    { {
        0x0000000000000000ull, 0xb5c4c7d4f7dae915ull, 0xac786ccf4b1a498dull,
        0x3e73b6e5e74fe751ull, 0x9d9c53ee6d6b90e8ull, 0x81bddfc33e185eacull,
        0x62ec3d354e622c2full, 0x4da5f5b02c4ab755ull, 0x73399f6c72c91199ull,
        0xdbe3c930e7dc3024ull, 0x4924444905f49515ull,
    } },
    { {
        0x0000000000000000ull, 0xb00c2937ab1efa8dull, 0x94bc1c8659f97465ull,
        0xd883fc85426b9ef8ull, 0x11c571cd28fd5447ull, 0x4346fb6d8e3910f9ull,
        0x0156cb60ed70524eull, 0x82e853c0442dc51dull, 0xf33692de049f5764ull,
        0xe9e18e4f08fa9623ull, 0x14390caba9a4a154ull,
    } },
};

// The row count of inverseFactorial, indexed directly by n, so the largest valid n is 99. The rows
// reach far beyond need when the remainder is at most 1/128: the term r^n / n! is already below
// 2^-512 at n = 46, where r^46 is at most 2^-322 and 1/46! is about 1.14 * 2^-192. Precision here
// is absolute, not relative: 1/99! begins near 2^-519 and keeps only about 120 significant bits.
// Row n times n gives row n - 1 up to rounding, which checks an edited row: 4 times 0x0aaa... is
// 0x2aaa..., the row for 3.
inline constexpr int factorialTableSize = 100;

// 1/n! for n = 0 ... 99
inline constexpr Words inverseFactorial[] = {
    { {
        0x0000000000000001ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull,
    } },
    { {
        0x0000000000000001ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull,
    } },
    { {
        0x0000000000000000ull, 0x8000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull,
    } },
    { {
        0x0000000000000000ull, 0x2aaaaaaaaaaaaaaaull, 0xaaaaaaaaaaaaaaaaull,
        0xaaaaaaaaaaaaaaaaull, 0xaaaaaaaaaaaaaaaaull, 0xaaaaaaaaaaaaaaaaull,
        0xaaaaaaaaaaaaaaaaull, 0xaaaaaaaaaaaaaaaaull, 0xaaaaaaaaaaaaaaaaull,
        0xaaaaaaaaaaaaaaaaull, 0xaaaaaaaaaaaaaaabull,
    } },
    { {
        0x0000000000000000ull, 0x0aaaaaaaaaaaaaaaull, 0xaaaaaaaaaaaaaaaaull,
        0xaaaaaaaaaaaaaaaaull, 0xaaaaaaaaaaaaaaaaull, 0xaaaaaaaaaaaaaaaaull,
        0xaaaaaaaaaaaaaaaaull, 0xaaaaaaaaaaaaaaaaull, 0xaaaaaaaaaaaaaaaaull,
        0xaaaaaaaaaaaaaaaaull, 0xaaaaaaaaaaaaaaabull,
    } },
    { {
        0x0000000000000000ull, 0x0222222222222222ull, 0x2222222222222222ull,
        0x2222222222222222ull, 0x2222222222222222ull, 0x2222222222222222ull,
        0x2222222222222222ull, 0x2222222222222222ull, 0x2222222222222222ull,
        0x2222222222222222ull, 0x2222222222222222ull,
    } },
    { {
        0x0000000000000000ull, 0x005b05b05b05b05bull, 0x05b05b05b05b05b0ull,
        0x5b05b05b05b05b05ull, 0xb05b05b05b05b05bull, 0x05b05b05b05b05b0ull,
        0x5b05b05b05b05b05ull, 0xb05b05b05b05b05bull, 0x05b05b05b05b05b0ull,
        0x5b05b05b05b05b05ull, 0xb05b05b05b05b05bull,
    } },
    { {
        0x0000000000000000ull, 0x000d00d00d00d00dull, 0x00d00d00d00d00d0ull,
        0x0d00d00d00d00d00ull, 0xd00d00d00d00d00dull, 0x00d00d00d00d00d0ull,
        0x0d00d00d00d00d00ull, 0xd00d00d00d00d00dull, 0x00d00d00d00d00d0ull,
        0x0d00d00d00d00d00ull, 0xd00d00d00d00d00dull,
    } },
    { {
        0x0000000000000000ull, 0x0001a01a01a01a01ull, 0xa01a01a01a01a01aull,
        0x01a01a01a01a01a0ull, 0x1a01a01a01a01a01ull, 0xa01a01a01a01a01aull,
        0x01a01a01a01a01a0ull, 0x1a01a01a01a01a01ull, 0xa01a01a01a01a01aull,
        0x01a01a01a01a01a0ull, 0x1a01a01a01a01a02ull,
    } },
    { {
        0x0000000000000000ull, 0x00002e3bc74aad8eull, 0x671f5583911ca002ull,
        0xe3bc74aad8e671f5ull, 0x583911ca002e3bc7ull, 0x4aad8e671f558391ull,
        0x1ca002e3bc74aad8ull, 0xe671f5583911ca00ull, 0x2e3bc74aad8e671full,
        0x5583911ca002e3bcull, 0x74aad8e671f55839ull,
    } },
    { {
        0x0000000000000000ull, 0x0000049f93edde27ull, 0xd71cbbc05b4fa999ull,
        0xe392d8777c170b65ull, 0x559f4e943337d2c7ull, 0x21115b0a4feef38eull,
        0x82dccd16c60baaafull, 0x4a3e9888d281c766ull, 0x6b05fa54448e3d83ull,
        0x2226c1b6100049f9ull, 0x3edde27d71cbbc06ull,
    } },
    { {
        0x0000000000000000ull, 0x0000006b99159fd5ull, 0x138e3f9d1f92e0dfull,
        0x71c7880adcbc46daull, 0xaab1643c04a7fbe3ull, 0x8ea47ca3d8b8a1c7ull,
        0x232b58766f185555ull, 0xc0ee6af52a68e394ull, 0xf274e83634c71cddull,
        0x6032119c300006b9ull, 0x9159fd5138e3f9d2ull,
    } },
    { {
        0x0000000000000000ull, 0x00000008f76c77fcull, 0x6c4bdaa26d4c3d67ull,
        0xf425f600e7ba5b3cull, 0xe38ec85a55b8aa52ull, 0xf68db50da764b825ull,
        0xed98f209de975c71ull, 0xd013de3f18de12f7ull, 0x143468af2f1097bdull,
        0x1d598177aeaaab3aull, 0x21722a716f6854d1ull,
    } },
    { {
        0x0000000000000000ull, 0x00000000b092309dull, 0x43684be51c198e91ull,
        0xd7b4269d9babdfa2ull, 0x38e3994206980d1aull, 0x12f7354fd1ccabb4ull,
        0x25f8129e4c33071cull, 0x7277aea2645fda13ull, 0x018de0ab039ed098ull,
        0x64b81da6beaaaab5ull, 0xb3cdb47ee12f68fcull,
    } },
    { {
        0x0000000000000000ull, 0x000000000c9cba54ull, 0x603e4e905d6f8a2eull,
        0xfd1f2754668c46d4ull, 0xbaebaf84b75400efull, 0x93a3f185b38e9e8cull,
        0xde2401547328375dull, 0x75e3fa302bbdb425ull, 0xedd346e7a4d47c9dull,
        0x2bc4021e3230c30cull, 0xfa8eb176c6f119c9ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000d73f9full, 0x399dc0f88ec32b58ull,
        0x774657f48f5eaf63ull, 0x83ed943c0c38ccdcull, 0xc5937680614dc64dull,
        0xa868cce37f24d07dull, 0xb286aa477a61faf1ull, 0x764148fe60526eb5ull,
        0x250d1135368bc8bcull, 0x993cb67f62989b52ull,
    } },
    { {
        0x0000000000000000ull, 0x00000000000d73f9ull, 0xf399dc0f88ec32b5ull,
        0x8774657f48f5eaf6ull, 0x383ed943c0c38ccdull, 0xcc5937680614dc64ull,
        0xda868cce37f24d07ull, 0xdb286aa477a61fafull, 0x1764148fe60526ebull,
        0x5250d1135368bc8bull, 0xc993cb67f62989b5ull,
    } },
    { {
        0x0000000000000000ull, 0x000000000000ca96ull, 0x3b81856a53593028ull,
        0xcbbb8d7ff53ba468ull, 0xd621d08b83cf4484ull, 0x938cc7061e79b29cull,
        0x855335758ad20487ull, 0xfdd533731618d4afull, 0xf2512e62d14b98e0ull,
        0xaa7d39799b7ea1adull, 0xdeae574259c63547ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000b41ull, 0x3c31dcbecbbdd802ull,
        0x4435161554bc33ccull, 0xef73a807c0362e79ull, 0x24a443f21e233496ull,
        0xeaf6668687b65595ull, 0xc6fd9f4d813a44b4ull, 0x71048293b64b4f9aull,
        0xb42366bfa51541deull, 0xfe26214acc193bd9ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000097ull, 0xa4da340a0ab92650ull,
        0xf61dbdcb3a5abf5bull, 0xa0d03143c6bf7bb5ull, 0x88aa546b0f0f539cull,
        0x2750563cf9ab47dfull, 0x76433e47729746fcull, 0x05f2c38109982c9cull,
        0x5a52b490d2cb395cull, 0x941cf4474e1c4685ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000007ull, 0x950ae900808941eaull,
        0x72b4afe3c2eaeff7ull, 0xc80a68dcfd232c95ull, 0xe06eea9ef3f3f761ull,
        0x685d9de972e229feull, 0x5f835cb6c5bac38cull, 0x99e5bcf9a6e1356eull,
        0x37b755d40a8a2944ull, 0xa101729d2a4e36baull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x5c6e3bdb73d5c62full,
        0xbc51bf3b9b914861ull, 0x21e81d5fdb4ad15cull, 0x7866ce3854c2797eull,
        0x8b10a5feed16f5cfull, 0x291ea2e421cbf0eeull, 0x5078a7799a3b7c72ull,
        0xf67671cd2512c503ull, 0x449e8b8d944cde09ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x04338e5b6dfe14a5ull,
        0x143242dfcce3b1d5ull, 0xdea1d2ca2ce07de1ull, 0x4b4a7dbcbe08d6faull,
        0x1d98078b9669c55aull, 0xdef5c19601894522ull, 0x1aee36286fbce2bfull,
        0x684b33b7dec6abddull, 0x3d4d0657e3d4f2d2ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x002ec368262c7033ull,
        0xb2f70e09bafec4f3ull, 0x09adfe08ca4c8b09ull, 0xcb9f1098e6defe37ull,
        0x6575ea11330fbaaaull, 0xe84d77b89be493b3ull, 0x91ddd5d53c82a5afull,
        0x47512ec5363528ddull, 0x18ed168962f2ff6dull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0001f2cf01972f57ull,
        0x7cca4b4067ca9d8aull, 0x20673feb086ddb20ull, 0x687bf6065ef3f542ull,
        0x4ee4e9c0b775fd1cull, 0x74588fa7b1298627ull, 0x7b693e3e37dac6e7ull,
        0x4da361f2e2423709ull, 0x365f3645b974caa5ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x000013f3ccdd165full,
        0xa8d4e44a419776f1ull, 0x0b893fff294c1301ull, 0x4bdbff99dad68eeeull,
        0x2c1da2f33a89d6ecull, 0xa87e6c256d7c8a7cull, 0x759391d9875aabcbull,
        0xcfe7d0b7cb9c3fa4ull, 0x355ff7ee4f1926d3ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x000000c4742fe352ull,
        0x72cd1c790285d358ull, 0x0a4a33b132d1b1f6ull, 0x3425fffc12435444ull,
        0x3cc6101d0c18fe6bull, 0x9053a1b2ab987b7aull, 0xf0d471ead3f9a425ull,
        0x609c9bb84cc11623ull, 0xdaab1361c7f71f08ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000746ac70b7ull,
        0x33a8c82a6863c575ull, 0x09dcd281d2798b54ull, 0xf8732f68269a3287ull,
        0x449f0a1409edf675ull, 0xc2f99db148b9cbafull, 0x3853b85e07d9d6acull,
        0x0d0f482345368f0aull, 0xcf35be58f47172edull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000042862898ull,
        0xd42174dcf171470dull, 0x52a350a9353b32b0ull, 0xbfbaf88cdccea660ull,
        0x427364ee6e11a43bull, 0x101b33589e06a2b3ull, 0xf8de6b27edfea318ull,
        0x6e2e42938b9d6089ull, 0x87667da7bf965664ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x00000000024b3f31ull,
        0x686b15af57c61ceeull, 0xcde2523accdebb20ull, 0x93da4f30fec9552full,
        0x750cce83ced4786bull, 0xf7ba51380572fcc8ull, 0x69af64cc694f66baull,
        0x38c3cd54893a646eull, 0xac64a33abffc5b41ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x000000000013932cull,
        0x5047d60e60caded4ull, 0xc2989c574b187db4ull, 0x4931f192b328d82cull,
        0x3fa28f6acb293736ull, 0xcc8635e84472c428ull, 0xd052a57e47c6e9d3ull,
        0x01e464b604930359ull, 0x05bf1681f555363eull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x000000000000a1a6ull,
        0x973c1fade2170f72ull, 0x37d35fe1c89db179ull, 0x6db749db7122598dull,
        0xd0811d668aaebfb7ull, 0x71f3d030c866cc85ull, 0x72132ea0fa0eacb4ull,
        0x39de13c3ce996334ull, 0x6b8a4b0c7344d034ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x000000000000050dull,
        0x34b9e0fd6f10b87bull, 0x91be9aff0e44ed8bull, 0xcb6dba4edb8912ccull,
        0x6e8408eb345575fdull, 0xbb8f9e8186433664ull, 0x2b90997507d07565ull,
        0xa1cef09e1e74cb19ull, 0xa35c5258639a2682ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000027ull,
        0x3024a9ba1aa36a70ull, 0x59bff52e844faa1bull, 0x824924ad0e690091ull,
        0xd4cdb2b1cb48686cull, 0x898ffd0baebc37f3ull, 0x8532ed60a32558e4ull,
        0x0ca92e144e7fa910ull, 0x4ac4bcad585a012bull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000001ull,
        0x2710231c0fd7a13full, 0x8a2b4af9d6b70c88ull, 0x56a7cc5f715d70f5ull,
        0x3af6fdb9ef640312ull, 0x4047ffe9c15fe387ull, 0x29908e82d79f3752ull,
        0x005f542dc612d044ull, 0x3e6f32b9cde48790ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x086e2ce38b6c8f94ull, 0x19e3fad3f0311d9dull, 0x7ed1981ffbecba15ull,
        0xa29957b4daf43a9aull, 0x1f17ffff5d4be1edull, 0xeb3ea4fc6c8f853cull,
        0xdb70701e90a173aaull, 0x2dab67d96c485ba5ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x003bf30652185952ull, 0x560d71a254e4eb7dull, 0x4385d272aa8dafd5ull,
        0xef2eed1a5b6a56f6ull, 0x0f15fffffb7aff2aull, 0x2a1712ce1f75c3b3ull,
        0x77df91562eaf26c4ull, 0xba28511b5f73c9a8ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x00019ec8d1c94e85ull, 0xaf4c78b15c3d89d2ull, 0xf3fcb2a927344305ull,
        0xc831b36193c49a91ull, 0x07539f22981814bbull, 0xf34cbb51add2c019ull,
        0x9b74bebd23db3866ull, 0x2e8b77d04eb01a35ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x00000aea565ce061ull, 0xd57489e9b8527627ull, 0x3c50c1554b230f3cull,
        0xc8a2fdfbd4bb118aull, 0x8daa9f2298368748ull, 0x508204edf05d2000ull,
        0xac83127e3d933e1dull, 0xa2e8b90c37f7291cull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x00000047a6512692ull, 0xeb37804111dabad3ull, 0x0eacbcc08bc5d271ull,
        0x25f70d1395dd6979ull, 0xb4dcfd842b499a71ull, 0x71a76fb754eeb20dull,
        0x253e70105d79ede6ull, 0x80e52590b93ad9abull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x00000001ca8ed42aull, 0x12ae3001a07244abull, 0xad2ab7eb36b1bedcull,
        0x6dbfc6ba16f255d6ull, 0x3e1f1ff01aaea3dcull, 0x6fa42f97c885f7a6ull,
        0xba87f60068bca5f2ull, 0x9005ba8a04a178a4ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x000000000b2f30e1ull, 0xce812063f12e7e8dull, 0x8d96e5442d0a9443ull,
        0xd0b9c02a008f46c6ull, 0xc951ee0c19a05b69ull, 0x4767e82f68cb1287ull,
        0x3041c1512e430a4aull, 0x995dcc5ac7eaf674ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000442bd4ull, 0x9d4c37a0db136489ull, 0x772e42693e0658ddull,
        0x0b109cf4cf405d1dull, 0x1d2c9e0c7a83d16aull, 0x202d240120f8a503ull,
        0x380190cb13631eb8ull, 0xa220b5a0a33c7395ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x00000000000195dbull, 0x45257e5122dcbae5ull, 0x6def3720370619e1ull,
        0x6b6b8c9493b419faull, 0xb93c928f2c860ad2ull, 0xd712e905fad03377ull,
        0x2505fd69ee97246full, 0x74e2fe453960a963ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000939ull, 0x58d81ff63527ecf9ull, 0x93f3fb6f471197dcull,
        0x6559b78f035b5daeull, 0x6cefec0ee3ebc610ull, 0x6d9d854bc5b346fcull,
        0xe3c022d9ae265819ull, 0xce4afa247b7c60f1ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000034ull, 0x7970e4440c8f1c05ull, 0x8bd238c9957d8be8ull,
        0x7407aebee951acbfull, 0x9c0554e3e2ee7bdeull, 0x3b532518707b735aull,
        0xf3fe94af81068a7dull, 0xbaa0f47df75dc944ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000001ull, 0x240804f65951062cull, 0xa46e4f25c6084b63ull,
        0xa97a9a0f47dad1abull, 0x1f37c4a0c7b74579ull, 0xb3606a8ba966db8dull,
        0x1b90aa3056487d72ull, 0x099f533a63fc793full,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0636a382849fae6dull, 0xe2d15362d8a394aaull,
        0xf8b65a6d42e3f991ull, 0x4206a2241a0958a0ull, 0x8bfc9ac70e7f770dull,
        0xe55a3a16d0d08564ull, 0x7808d632437d339aull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x002123680d6dfe4cull, 0xf4b9b1bcb9d8bdc3ull,
        0x8fd921e246ba1533ull, 0x06b578b615e031d8ull, 0xad9543397af7fd25ull,
        0x9f71e135cf04581cull, 0xc2802f210c129bbeull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000ad21786ff584ull, 0x2eca51fea0870918ull,
        0xe396b78c7461d6a3ull, 0x00230ce997f4e6e5ull, 0x13374a83c90a4915ull,
        0xaa7009d213e5f759ull, 0x673c15dc1a5e6babull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x000003766dedc259ull, 0xaf040be140a68a6cull,
        0x048d411c68ba46daull, 0x4ccd80421ca39e37ull, 0xc810774013617c57ull,
        0x792b33657b4728c9ull, 0x77d31f283df7a5feull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000001161872bf7ull, 0xb8233772d91c5d11ull,
        0x2d44064bd9e588ebull, 0x2eaeb2337e0d3f56ull, 0x6d55a7fc3c9d84f2ull,
        0xa805dddeda42a672ull, 0x61b8d8743d734987ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000055915e62ull, 0x4d63238721b6b305ull,
        0x40ded8bc891d078eull, 0x5e6faacfc26c8ffcull, 0xbd2df47614dba504ull,
        0xaa9da6ba7081481full, 0xbcf4c915ed7d4b43ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x00000000019d4f10ull, 0x58674df40f206da4ull,
        0x5356515f54b343c3ull, 0xe4ccf98ffed6939full, 0x55aec0fd65d3d7a4ull,
        0x50808f38a65961f6ull, 0xf03e94b3217649dfull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x000000000007a763ull, 0xdbb60faa720ed29full,
        0x7ccd7348e0622270ull, 0xaa29b8c50975c05dull, 0x0653d42a9e5483feull,
        0x4d57b6cce6a2d725ull, 0xc2141f32b98230c7ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x00000000000023a0ull, 0x11f558b8a0540d23ull,
        0x7b498dbb81c09ee1ull, 0x77751f4966926e8dull, 0x53e598cd932b6d74ull,
        0x553023e7cc56be17ull, 0xf590a821810bad1bull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x00000000000000a2ull, 0xdbbfcf4c7093c960ull,
        0xa2339963592c951full, 0x746b3bfcbd429d67ull, 0x185af503abc558cfull,
        0xcaaa00a423a61ed2ull, 0xb6abb9dc06e03560ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000002ull, 0xdb6f27910f72df9aull,
        0x65a714a7eb1bbac1ull, 0xacb587ca0c4d8501ull, 0xcf0616436ecd9147ull,
        0x038e35e7eea916ffull, 0x349bb6e8e9aa1be2ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0c9c66330d81fb07ull,
        0x136865df95b57190ull, 0x94a206c146d532d8ull, 0x4e9a9673ebd76805ull,
        0xa35f243d60cdf327ull, 0xb5df5fd7e0b7e5ffull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0036b7f82ff52fa5ull,
        0x005435cb61febc80ull, 0x47f163e93df241f2ull, 0x4f6f183eb5e5472full,
        0xd30a4a607f78a4a9ull, 0xe4b5af2f0c7c9bc3ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000e9775621f3feull,
        0x7bbd2307a8088324ull, 0x45773921c1084de6ull, 0x2bfd95bcc74c5ac9ull,
        0x5495813d577535f1ull, 0xc3cfd3fc84798b21ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x000003d3cadac93eull,
        0xed0b7e79d49738b5ull, 0x0dba9c371c58446cull, 0xb0fbc380ff1209e1ull,
        0xba0ad826c6adfcb0ull, 0x076820da2c2390f8ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000fcd982c89ull,
        0x45e3483bc57e4f5dull, 0xc249341167aed7d0ull, 0x34672850883e39f7ull,
        0x40efa8a5c965e72cull, 0x2126d73d534ae56full,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000040373da8ull,
        0xc8386edc60985aa8ull, 0x1766bfcf83ad7123ull, 0xd011e4320a4a216dull,
        0x935102ad4c56f36aull, 0x59ec4c8f3215819cull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x000000000100dcf6ull,
        0xa320e1bb7182616aull, 0xa05d9aff3e0eb5c4ull, 0x8f404790c8292885ull,
        0xb64d440ab5315bcdull, 0xa967b1323cc85606ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x000000000003f3a5ull,
        0x4576a8e36044f5aeull, 0xeec65cf81c86224dull, 0xdad1ba356d6af8bfull,
        0x1a6f77335d5f484dull, 0xfeaaf2f8e55daaadull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000f53ull,
        0xf56a86700d18514cull, 0x58f37d87a3575d9cull, 0x54c51df90d4b5158ull,
        0x3a95153333d6c6e9ull, 0xe8b503ae7014d029ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x000000000000003aull,
        0x91093b51e9452399ull, 0xf9af93114edb1852ull, 0x927591a431debc70ull,
        0x1f7107f54d310e6eull, 0x79ebc6bdd3d275bcull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0xdc7c5efd709b5ea4ull, 0x258de047c8b06601ull, 0x36dc14f71ed9dd1full,
        0xc43a21ffd7b93127ull, 0x458ec2ec340e639dull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x033208cc055795c7ull, 0x044120ee7d57e3ccull, 0x135885de7ae1c421ull,
        0xda0843467d8fab61ull, 0x086da9c80f985311ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x000bafab24a5d298ull, 0xc93421627e222b7bull, 0x99e059af10624f9aull,
        0x1566849e439f4f3full, 0x8ebfbcf092822d13ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x00002a22dc75b73full, 0x729bc6c7b273dc8eull, 0x5c4ee0cffca00855ull,
        0x198a753f865c6277ull, 0xe18f51fc2d54c357ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x00000095d148befdull, 0x535e9ba654419bf3ull, 0xc14834e671bb1c8full,
        0x677741a0e1ddba41ull, 0xaa3e6f5c642f6645ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x000000020d633034ull, 0x90ec414166da52cbull, 0x3ac1dda7fa8b548eull,
        0x3d08a5b88f5e3727ull, 0x7990a2d72ef620f6ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000007198e7dull, 0x403a8b429d10c9c4ull, 0x79e006746ea1049aull,
        0x236b5c2f778f1c6bull, 0xc6d4fb4818d9d003ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000183bedull, 0x30a49edec13da9f1ull, 0x8d9258d52dd92fd9ull,
        0x185d976a723bef4full, 0xf1959cf34ed687e5ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x00000000000051a1ull, 0x6fcc45757511a749ull, 0xea48a99703f8c0a1ull,
        0x2c1c2dc8232ff24eull, 0x868c12e841098f43ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x000000000000010full, 0x653132c5ae674b50ull, 0xc08c947cf966f887ull,
        0x14855a5c5d8c4250ull, 0xcfe0928800d83a61ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000003ull, 0x7abbb529eb42f71eull, 0x92e0fb56ef8151f4ull,
        0x9a84fde05d18c5c5ull, 0xf5897177e5c12192ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0b466d3adc1787fdull, 0x25813a4526ad6240ull,
        0xaa7657777f8ee556ull, 0xc24c457ca82c923full,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x00241490bc59e4e6ull, 0x5d44d0ba76e22ad4ull,
        0x02217ab17e64fc77ull, 0x7c075a77f54d5b6eull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x000072081b9bf958ull, 0x2d65fc41830c460full,
        0x42658c9392f171bbull, 0xf1ba8f56d075e4afull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x00000164005631deull, 0xbbdee6fa8e1600daull,
        0xb9013d080b286869ull, 0x50ff273621c2ffabull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x000000044a073508ull, 0xda2ac82e330fafd1ull,
        0x492b3215aff110adull, 0xfde43b132880cea6ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x000000000d125f1bull, 0x88b1456e43a7ce48ull,
        0x963452e1c8309588ull, 0x2aa43da7d8dcf645ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000275e7bull, 0xce687c4c976259c4ull,
        0x9e60fdf69bf48646ull, 0xdf5f4c04fc871e01ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000007531ull, 0x1148a8249c8d0cf3ull,
        0x670d08e813ac8489ull, 0xc11be617df37270cull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000158ull, 0xd700d5cb748edcd6ull,
        0xa8e89c0e700acf80ull, 0x1cb3d09f2bc2d741ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000003ull, 0xeb2ba556acf5fcb0ull,
        0xfc19ea802a001f72ull, 0xe90dae01cf0af0feull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0b45862c1eb519d9ull,
        0xb80bcbfbafeebe32ull, 0x30a41bd7c02b44ddull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x00200fb688dfe0ffull,
        0x931c93554910dffaull, 0xde683932c0b68674ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x00005a31d47e3d8cull,
        0xa79839e1fdfd5f4bull, 0xe64fea1f80b60cbbull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x000000faf9f63de2ull,
        0xeb8f915326ef4699ull, 0xde5458ce41662718ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x00000002b2dc1c31ull,
        0x3c56e087c69cb930ull, 0x7340380237c1c95eull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000007597d93ull,
        0x966ddc42ce5e4354ull, 0xf0e2b9c98e35ce66ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x000000000013ce1full,
        0x3216b6ddabf0d2e5ull, 0xf25e01f4a5e03ac3ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x00000000000034d0ull,
        0x53303c924f1fd787ull, 0xba865005370fab47ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x000000000000008bull,
        0x6281d11e8a0d862eull, 0x43e6fe2f8f154662ull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000001ull,
        0x6c1b7275dcd65792ull, 0xc1ffbeace4b9afbdull,
    } },
    { {
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
        0x03ad879eed8b3730ull, 0x07219d13d8efc64dull,
    } },
};

// clang-format on
} // namespace CorrectlyRounded::detail::Constants
