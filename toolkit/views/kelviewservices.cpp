/*
 * Holds the one shared set of service functions, all empty when first created.
 */
#include "toolkit/views/kelviewservices.h"

kelViewServices& kelViewServices::instance()
{
    static kelViewServices services;
    return services;
}
