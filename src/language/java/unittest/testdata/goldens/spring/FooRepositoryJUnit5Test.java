package com.shop.data;

import org.junit.jupiter.api.*;
import static org.junit.jupiter.api.Assertions.*;
import org.springframework.beans.factory.annotation.Autowired;
import org.springframework.boot.test.autoconfigure.orm.jpa.DataJpaTest;
import org.springframework.boot.test.autoconfigure.orm.jpa.TestEntityManager;

@DataJpaTest
public class FooRepositoryJUnit5Test {
	@Autowired
	private FooRepository fooRepository;

	@Autowired
	private TestEntityManager testEntityManager;

	@Test
	public void findByName1() {
		String name = null;
		Foo actual = fooRepository.findByName(name);

		assertNull(actual);
	}
}
